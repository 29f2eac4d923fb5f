#include "TLCallOccurrence.h"

#include <callhistory/CallOccurrenceKeys.h>

#include "TLVelmoraUtils.h"

int64_t TLOccurrenceInteger(const NSDictionary* occurrence, const char* key)
{
    if (!occurrence)
        return 0;
    auto value = occurrence->get(key);
    if (!value || !respondsToSelector(value.get(), sel_registerName("longLongValue")))
        return 0;
    return msgSend<long long>(value, "longLongValue");
}

namespace {

int64_t status(const NSDictionary* occurrence)
{
    return TLOccurrenceInteger(occurrence, kCHCallOccurrenceCallStatusKey);
}

int64_t duration(const NSDictionary* occurrence)
{
    return TLOccurrenceInteger(occurrence, kCHCallOccurrenceDurationKey);
}

} // namespace

bool TLOccurrenceIsOutgoing(const NSDictionary* occurrence)
{
    auto value = status(occurrence);
    return value == 2 || value == 16;
}

bool TLOccurrenceIsMissed(const NSDictionary* occurrence)
{
    auto value = status(occurrence);
    return (value == 1 || value == 8) && duration(occurrence) < 1;
}

bool TLOccurrenceIsCancelled(const NSDictionary* occurrence)
{
    return TLOccurrenceIsOutgoing(occurrence) && duration(occurrence) < 1;
}

bool TLOccurrenceIsFaceTime(const NSDictionary* occurrence)
{
    auto type = TLOccurrenceInteger(occurrence, kCHCallOccurrenceCallTypeKey);
    return type == 16 || type == 8;
}

RefPtr<NSString> TLOccurrenceDurationText(const NSDictionary* occurrence)
{
    auto seconds = static_cast<int32_t>(duration(occurrence));
    int32_t count = seconds;
    const char* unit = seconds < 2 ? "SECOND_UNIT" : "SECOND_UNIT_PLURAL";
    if (seconds >= 3600) {
        count = seconds / 3600;
        unit = seconds < 7200 ? "HOUR_UNIT" : "HOUR_UNIT_PLURAL";
    } else if (seconds >= 60) {
        count = seconds / 60;
        unit = seconds < 120 ? "MINUTE_UNIT" : "MINUTE_UNIT_PLURAL";
    }
    auto word = msgSend<RefPtr<NSString>>(
        TLVelmoraUtils::classObject(), "localizedLabel:", NSString::create(unit).get());
    return NSString::stringWithFormat("%d %@", count, word.get());
}
