/*
 * Formats a number for the region of the device's locale by way of formatPhoneNumber, which gives
 * numbers with another country code in international form.
 */
#include "ABPhoneFormatting.h"

#include "PhoneNumbers.h"

VM_DEFINE_CLASS(ABPhoneFormatting)

void ABPhoneFormatting::registerClass(rt::ClassBuilder<ABPhoneFormatting>& b)
{
    b.classMethod<&ABPhoneFormatting::abCopyPhoneNumberFromString>("abCopyPhoneNumberFromString:");
}

RefPtr<NSString> ABPhoneFormatting::abCopyPhoneNumberFromString(Class, NSString* number)
{
    if (!number)
        return nullptr;
    return NSString::create(addressbook::formatPhoneNumber(number->utf8(), addressbook::deviceRegion()));
}
