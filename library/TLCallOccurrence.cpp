/*
 * Reads one occurrence dictionary and says what kind of call it was and how long it lasted. The
 * values come out through TLOccurrenceInteger, except that the missed rule takes its duration as a
 * double; status and type then go to the callhistory mappings. The duration text asks
 * TLVelmoraUtils for a localized unit word.
 */
#include "TLCallOccurrence.h"

#include <callhistory/CallOccurrenceKeys.h>
#include <callhistory/CallStatusMapping.h>

#include "TLVelmoraUtils.h"

int64_t TLOccurrenceInteger(const NSDictionary* occurrence, const char* key)
{
    if (!occurrence)
        return 0;
    auto value = occurrence->get(key);
    // The value is judged by whether it answers the message, not by its class; one that does not
    // reads as 0.
    if (!value || !respondsToSelector(value.get(), "longLongValue"_sel))
        return 0;
    return msgSend<long long>(value, "longLongValue"_sel);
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

// Seconds as stored, fractions kept, so that the missed rule sees what a record would.
double exactDuration(const NSDictionary* occurrence)
{
    auto value = occurrence ? occurrence->get(kCHCallOccurrenceDurationKey) : nullptr;
    if (!value || !respondsToSelector(value.get(), "doubleValue"_sel))
        return 0;
    return msgSend<double>(value, "doubleValue"_sel);
}

} // namespace

bool TLOccurrenceIsOutgoing(const NSDictionary* occurrence)
{
    return callhistory::isOutgoingStatus(status(occurrence));
}

bool TLOccurrenceIsMissed(const NSDictionary* occurrence)
{
    return callhistory::isMissedCall(status(occurrence), exactDuration(occurrence));
}

// Works on whole seconds, unlike the missed rule: an outgoing call stored as 0.6 seconds reads as
// 0 and counts as cancelled, and so does one without a duration.
bool TLOccurrenceIsCancelled(const NSDictionary* occurrence)
{
    return TLOccurrenceIsOutgoing(occurrence) && duration(occurrence) < 1;
}

bool TLOccurrenceIsFaceTime(const NSDictionary* occurrence)
{
    return callhistory::isFaceTimeType(TLOccurrenceInteger(occurrence, kCHCallOccurrenceCallTypeKey));
}

// Only the largest unit is shown and the rest is dropped: 90 seconds give 90 / 60 = 1 with the
// singular minute, 7199 give 1 with the singular hour, 7200 give 2 with the plural. Both 0 and 1
// take the singular second.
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
        TLVelmoraUtils::classObject(), "localizedLabel:"_sel, NSString::create(unit).get());
    return NSString::stringWithFormat("%d %@", count, word.get());
}
