#pragma once

// The address book's number formatting, as a class message:
// [ABPhoneFormatting abCopyPhoneNumberFromString:] gives the number in the
// national form of the device's region, or the text as typed when it is not
// a number.

#include <foundation/NSString.h>

class ABPhoneFormatting : public NSObject {
    VM_DECLARE_CLASS(ABPhoneFormatting, NSObject)
public:
    // Nil for nil.
    static RefPtr<NSString> abCopyPhoneNumberFromString(Class, NSString*);

protected:
    ABPhoneFormatting() = default;
};
