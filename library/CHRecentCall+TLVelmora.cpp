/*
 * Answers questions about one call record from its status, duration, type and caller fields. The
 * yes-or-no questions go through the callhistory mappings or a direct comparison, while name,
 * phoneLabel and callImage choose a text or an image and may turn to TLVelmoraUtils for it. The
 * functions take the record as their first parameter, so the block at the end can register the
 * same functions as methods of CHRecentCall.
 */
#include "CHRecentCall+TLVelmora.h"

#include <callhistory/CallStatusMapping.h>
#include <runtime/ClassBuilder.h>
#include <uikit/UIImage.h>

#include "TLVelmoraUtils.h"

namespace TLVelmora {
namespace {

using callhistory::callTypeFaceTimeAudio;
using callhistory::callTypeFaceTimeVideo;

// R must be the type the selector really returns: the message is sent by name, so the compiler
// cannot check it.
template <typename R> R askUtils(SEL selector)
{
    return msgSend<R>(TLVelmoraUtils::classObject(), selector);
}

} // namespace

bool isMissed(const CHRecentCall* call)
{
    return call && callhistory::isMissedCall(call->callStatus(), call->duration());
}

bool isDialed(const CHRecentCall* call)
{
    return call && callhistory::isOutgoingStatus(call->callStatus());
}

bool isOutGoing(const CHRecentCall* call)
{
    return isDialed(call);
}

bool isReceived(const CHRecentCall* call)
{
    return call && !isMissed(call);
}

bool isFaceTimeVideoCall(const CHRecentCall* call)
{
    return call && call->callType() == callTypeFaceTimeVideo;
}

bool isFaceTimeCall(const CHRecentCall* call)
{
    return call && callhistory::isFaceTimeType(call->callType());
}

RefPtr<NSString> name(const CHRecentCall* call)
{
    if (!call)
        return nullptr;
    // Only a null name falls through to the formatted number; an empty one is returned as it is.
    if (auto callerName = call->callerName())
        return callerName;
    return msgSend<RefPtr<NSString>>(
        TLVelmoraUtils::classObject(), "formattedPhoneNumber:"_sel, call->callerId().get());
}

// The FaceTime types are tested before the stored label, so a FaceTime call to a number with a
// label still reads as FaceTime. Other calls take the caller's label, then the location, then the
// unknown label.
RefPtr<NSString> phoneLabel(const CHRecentCall* call)
{
    if (!call)
        return nullptr;
    if (call->callType() == callTypeFaceTimeAudio)
        return askUtils<RefPtr<NSString>>("faceTimeAudioLabel"_sel);
    if (call->callType() == callTypeFaceTimeVideo)
        return askUtils<RefPtr<NSString>>("faceTimeVideoLabel"_sel);
    if (auto label = call->callerIdLabel())
        return label;
    if (auto location = call->callerIdLocation())
        return location;
    return askUtils<RefPtr<NSString>>("unknownLabel"_sel);
}

RefPtr<UIImage> callImage(const CHRecentCall* call)
{
    // Incoming and missed calls carry no image.
    if (!isDialed(call))
        return nullptr;
    // Only video has an image of its own; a dialed FaceTime audio call gets the plain outgoing
    // image.
    if (call->callType() == callTypeFaceTimeVideo)
        return askUtils<RefPtr<UIImage>>("faceTimeVideoOutgoingImage"_sel);
    return askUtils<RefPtr<UIImage>>("outgoingImage"_sel);
}

bool isEmailAddress(const CHRecentCall* call)
{
    auto callerId = call ? call->callerId() : nullptr;
    // "@" has no case, so a plain search is the case-insensitive one.
    return callerId && callerId->utf8().find('@') != std::string::npos;
}

} // namespace TLVelmora

namespace {

using namespace TLVelmora;

// The constant exists for its initializer, which does the registering. The strings are the
// selectors that senders use, so they must stay as they are when a C++ function is renamed.
[[maybe_unused]] const bool s_categoryAdded
    = rt::addCategory<CHRecentCall>([](rt::ClassBuilder<CHRecentCall>& b) {
          b.method<&isMissed>("isMissed");
          b.method<&isDialed>("isDialed");
          b.method<&isOutGoing>("isOutGoing");
          b.method<&isReceived>("isReceived");
          b.method<&isFaceTimeVideoCall>("isFaceTimeVideoCall");
          b.method<&isFaceTimeCall>("isFaceTimeCall");
          b.method<&name>("name");
          b.method<&phoneLabel>("phoneLabel");
          b.method<&callImage>("callImage");
          b.method<&isEmailAddress>("isEmailAddress");
      });

} // namespace
