#include "CallStatusMapping.h"

namespace callhistory {

bool isFaceTimeType(int64_t callType)
{
    return callType == callTypeFaceTimeVideo || callType == callTypeFaceTimeAudio;
}

bool isIncomingStatus(int64_t callStatus)
{
    return callStatus == callStatusIncoming || callStatus == callStatusIncomingFaceTime;
}

bool isOutgoingStatus(int64_t callStatus)
{
    return callStatus == callStatusOutgoing || callStatus == callStatusOutgoingFaceTime;
}

bool isMissedCall(int64_t callStatus, double duration)
{
    return isIncomingStatus(callStatus) && duration <= 0;
}

// ZCALLTYPE is the call type as it is (1 phone, 8 FaceTime video, 16
// FaceTime audio); 0, NULL or another value reads as a phone call.
//
// ZORIGINATED 1 (outgoing): status 2 for a phone call, 16 for FaceTime. The
// device leaves ZANSWERED 0 on outgoing rows, connected or not; a call that
// never connected (cancelled) is told by its duration of 0.
//
// ZORIGINATED 0 (incoming): status 1 for a phone call, 8 for FaceTime.
// ZANSWERED 0 means nobody picked up here, so the call is missed and its
// duration is 0 whatever ZDURATION holds (callers test missed as status 1 or 8
// with duration 0). The store has no column for a call picked up on another
// device; such a row is unanswered here with ZDISCONNECTED_CAUSE 4 (our
// writer's convention, chosen to echo the status), and reads as status 4 with
// its duration. Every other cause is ignored.
//
// An occurrence dictionary carries the same status, type and duration, with
// ZUNIQUE_ID, ZDATE and ZFACE_TIME_DATA (bytes) beside them.
CallKind callKindFromColumns(const CallColumns& columns)
{
    uint32_t type = isFaceTimeType(columns.callType) ? uint32_t(columns.callType) : callTypePhone;
    bool faceTime = isFaceTimeType(type);
    double duration = columns.duration > 0 ? columns.duration : 0;
    if (columns.originated)
        return {faceTime ? callStatusOutgoingFaceTime : callStatusOutgoing, type, duration};
    if (!columns.answered && columns.disconnectedCause == answeredElsewhereCause)
        return {callStatusAnsweredElsewhere, type, duration};
    if (!columns.answered)
        return {faceTime ? callStatusIncomingFaceTime : callStatusIncoming, type, 0};
    return {faceTime ? callStatusIncomingFaceTime : callStatusIncoming, type, duration};
}

CallColumns columnsForCall(CallDirection direction, uint32_t callType, double duration)
{
    int64_t type = isFaceTimeType(callType) ? callType : callTypePhone;
    switch (direction) {
    case CallDirection::Outgoing:
        return {1, 0, type, 0, duration};
    case CallDirection::Missed:
        return {0, 0, type, 0, 0};
    case CallDirection::AnsweredElsewhere:
        return {0, 0, type, answeredElsewhereCause, duration};
    case CallDirection::Incoming:
        break;
    }
    return {0, 1, type, 0, duration};
}

} // namespace callhistory
