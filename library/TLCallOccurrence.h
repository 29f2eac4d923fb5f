#pragma once

// What one occurrence of a call is (a dictionary of the record's
// callOccurrences): outgoing, missed, cancelled, FaceTime, and its duration
// as text. A missing or unreadable value reads as 0; a nil occurrence
// answers false.

#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>

#include <cstdint>

bool TLOccurrenceIsOutgoing(const NSDictionary*);
bool TLOccurrenceIsMissed(const NSDictionary*);
bool TLOccurrenceIsCancelled(const NSDictionary*);
bool TLOccurrenceIsFaceTime(const NSDictionary*);
// A count and the Phone app's unit word: whole seconds below a minute,
// whole minutes below an hour, whole hours after that.
RefPtr<NSString> TLOccurrenceDurationText(const NSDictionary*);

// The integer reading of a value of the occurrence (0 when missing).
int64_t TLOccurrenceInteger(const NSDictionary*, const char* key);
