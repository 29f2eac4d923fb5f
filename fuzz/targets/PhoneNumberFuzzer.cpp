// Phone-number formatting and matching, on numbers as callers and contacts
// spell them, in the regions of the devices' locales (and one the locale
// names no region for).

#include <addressbook/ABPhoneFormatting.h>
#include <addressbook/PhoneNumbers.h>
#include <runtime/MessageSend.h>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzDevice::shared();
    FuzzedDataProvider provider(data, size);
    const char* regions[] = {"US", "DE", "GB", "FR", "JP", "BR", "IN", "ZZ"};
    std::string region = provider.PickValueInArray(regions);
    std::string other = provider.ConsumeRandomLengthString(64);
    std::string number = provider.ConsumeRemainingBytesAsString();
    addressbook::formatPhoneNumber(number, region);
    addressbook::ParsedPhoneNumber parsed(number, region);
    addressbook::ParsedPhoneNumber otherParsed(other, region);
    parsed.matches(otherParsed);
    otherParsed.matches(parsed);
    msgSend<RefPtr<NSString>>(
        ABPhoneFormatting::classObject(), "abCopyPhoneNumberFromString:"_sel, NSString::create(number));
    return 0;
}
