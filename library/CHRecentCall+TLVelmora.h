#pragma once

// What a call-history record means to the call list: missed, dialed,
// received, FaceTime; the name, label and image that stand for it; whether
// its caller is an e-mail address. Loading the library adds these to
// CHRecentCall as the category TLVelmora; the functions below are the same
// questions for C++ callers. Labels, images and number formatting come from
// TLVelmoraUtils, by message.

#include <callhistory/CHRecentCall.h>

class UIImage;

namespace TLVelmora {

// A nil record answers NO or nil.
bool isMissed(const CHRecentCall*);
bool isDialed(const CHRecentCall*);
bool isOutGoing(const CHRecentCall*);
bool isReceived(const CHRecentCall*);
bool isFaceTimeVideoCall(const CHRecentCall*);
bool isFaceTimeCall(const CHRecentCall*);
RefPtr<NSString> name(const CHRecentCall*);
RefPtr<NSString> phoneLabel(const CHRecentCall*);
RefPtr<UIImage> callImage(const CHRecentCall*);
bool isEmailAddress(const CHRecentCall*);

} // namespace TLVelmora
