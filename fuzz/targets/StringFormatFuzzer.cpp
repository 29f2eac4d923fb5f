// The string formatter, with formats as a localized strings table may hold
// them and arguments of the kinds each conversion promises. The harness reads
// the format's conversions the way the formatter documents them, to hand
// every conversion an argument of its kind, as the code that calls the
// formatter does; the formatter must then never read or write out of bounds,
// and never make a piece larger than the formatted text may be.

#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/StringFormat.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FuzzDevice.h"

namespace {

enum class Kind { Integer, Real, Text, Object };

// The kinds of the arguments the format takes, in order; nothing when it
// takes more than the harness passes, or a long double (passed on the stack
// among the others, which the harness cannot interleave).
std::optional<std::vector<Kind>> argumentKinds(const char* p)
{
    std::vector<Kind> kinds;
    while (*p) {
        if (*p++ != '%')
            continue;
        if (*p == '%') {
            ++p;
            continue;
        }
        while (*p && std::strchr("-+ #0'", *p))
            ++p;
        auto widthOrPrecision = [&] {
            if (*p == '*') {
                kinds.push_back(Kind::Integer);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9')
                    ++p;
            }
        };
        widthOrPrecision();
        if (*p == '.') {
            ++p;
            widthOrPrecision();
        }
        bool longDouble = false;
        bool wide = false;
        if ((p[0] == 'h' && p[1] == 'h') || (p[0] == 'l' && p[1] == 'l'))
            p += 2;
        else if (*p && std::strchr("hlqzjtL", *p)) {
            longDouble = *p == 'L';
            wide = *p == 'l';
            ++p;
        }
        char conversion = *p;
        if (!conversion)
            break;
        ++p;
        if (conversion == '@')
            kinds.push_back(Kind::Object);
        else if (std::strchr("diuoxXcCpn", conversion))
            kinds.push_back(Kind::Integer);
        else if (std::strchr("fFeEgGaA", conversion)) {
            if (longDouble)
                return std::nullopt;
            kinds.push_back(Kind::Real);
        } else if (conversion == 's' && !wide)
            kinds.push_back(Kind::Text);
    }
    return kinds;
}

constexpr size_t generalSlots = 12; // integers, texts and objects, in order
constexpr size_t realSlots = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzDevice::shared();
    FuzzedDataProvider provider(data, size);
    std::string format = provider.ConsumeRandomLengthString(4096);
    auto kinds = argumentKinds(format.c_str());
    if (!kinds)
        return 0;
    size_t general = 0;
    size_t reals = 0;
    for (Kind kind : *kinds)
        (kind == Kind::Real ? reals : general)++;
    if (general > generalSlots || reals > realSlots)
        return 0;

    // Texts and objects made from the rest of the input; integers and reals as the input spells them.
    std::vector<std::string> texts;
    std::vector<RefPtr<NSObject>> objects;
    std::array<uintptr_t, generalSlots> slots {};
    std::array<double, realSlots> realValues {};
    size_t slot = 0;
    size_t real = 0;
    texts.reserve(generalSlots);
    for (Kind kind : *kinds) {
        switch (kind) {
        case Kind::Integer:
            slots[slot++] = provider.ConsumeIntegral<uintptr_t>();
            break;
        case Kind::Real:
            realValues[real++] = provider.ConsumeFloatingPoint<double>();
            break;
        case Kind::Text:
            texts.push_back(provider.ConsumeRandomLengthString(256));
            slots[slot++]
                = reinterpret_cast<uintptr_t>(provider.ConsumeBool() ? nullptr : texts.back().c_str());
            break;
        case Kind::Object: {
            RefPtr<NSObject> object;
            switch (provider.ConsumeIntegralInRange(0, 2)) {
            case 0:
                object = NSString::create(provider.ConsumeRandomLengthString(256));
                break;
            case 1:
                object = NSNumber::create(provider.ConsumeFloatingPoint<double>());
                break;
            default:
                break; // nil
            }
            objects.push_back(object);
            slots[slot++] = reinterpret_cast<uintptr_t>(object.get());
            break;
        }
        }
    }
    std::string text
        = foundation::formatString(format.c_str(), slots[0], slots[1], slots[2], slots[3], slots[4], slots[5],
            slots[6], slots[7], slots[8], slots[9], slots[10], slots[11], realValues[0], realValues[1],
            realValues[2], realValues[3], realValues[4], realValues[5], realValues[6], realValues[7]);
    (void)NSString::create(text);
    return 0;
}
