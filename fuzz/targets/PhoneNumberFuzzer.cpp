// Phone-number formatting and matching, on numbers as callers and contacts
// spell them, in the regions of the devices' locales (and one the locale
// names no region for). Matching tells whether two spellings are the same
// party, so it holds both ways round, and every spelling is its own party.

#include <addressbook/ABPhoneFormatting.h>
#include <addressbook/PhoneNumbers.h>
#include <runtime/MessageSend.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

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
    bool matches = parsed.matches(otherParsed);
    if (matches != otherParsed.matches(parsed)) {
        std::fprintf(stderr, "in %s, \"%s\" %s \"%s\" but not the other way round\n", region.c_str(),
            number.c_str(), matches ? "matches" : "does not match", other.c_str());
        std::abort();
    }
    if (!parsed.matches(parsed) || !otherParsed.matches(otherParsed)) {
        std::fprintf(stderr, "in %s, a spelling is not its own party\n", region.c_str());
        std::abort();
    }
    msgSend<RefPtr<NSString>>(
        ABPhoneFormatting::classObject(), "abCopyPhoneNumberFromString:"_sel, NSString::create(number));
    return 0;
}
