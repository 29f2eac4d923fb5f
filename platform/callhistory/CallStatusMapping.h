#pragma once

// How the columns of a stored call record become the call status, type and
// duration that the platform's records answer, and back. The one place that
// knows the numbers.

#include <cstdint>

namespace callhistory {

inline constexpr uint32_t callTypePhone = 1;
inline constexpr uint32_t callTypeFaceTimeVideo = 8;
inline constexpr uint32_t callTypeFaceTimeAudio = 16;

inline constexpr uint32_t callStatusIncoming = 1;
inline constexpr uint32_t callStatusOutgoing = 2;
inline constexpr uint32_t callStatusAnsweredElsewhere = 4;
inline constexpr uint32_t callStatusIncomingFaceTime = 8;
inline constexpr uint32_t callStatusOutgoingFaceTime = 16;

// ZDISCONNECTED_CAUSE of an incoming call that another device of the
// account picked up.
inline constexpr int64_t answeredElsewhereCause = 4;

enum class CallDirection { Incoming, Outgoing, Missed, AnsweredElsewhere };

// The columns that decide a call's kind (NULL reads as 0).
struct CallColumns {
    int64_t originated {0}; // ZORIGINATED
    int64_t answered {0}; // ZANSWERED
    int64_t callType {0}; // ZCALLTYPE
    int64_t disconnectedCause {0}; // ZDISCONNECTED_CAUSE
    double duration {0}; // ZDURATION
};

struct CallKind {
    uint32_t callStatus {0};
    uint32_t callType {0};
    double duration {0};
};

// On the full stored value, so that no wider number aliases a FaceTime type.
bool isFaceTimeType(int64_t callType);
// Status 1 or 8.
bool isIncomingStatus(int64_t callStatus);
// Status 2 or 16.
bool isOutgoingStatus(int64_t callStatus);
// The one rule for a missed call: incoming, and a duration of 0 or less (a
// duration that is not a number is not missed).
bool isMissedCall(int64_t callStatus, double duration);
CallKind callKindFromColumns(const CallColumns&);
// What the device writes for a new call of that direction.
CallColumns columnsForCall(CallDirection, uint32_t callType, double duration);

} // namespace callhistory
