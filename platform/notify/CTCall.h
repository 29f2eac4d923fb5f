#pragma once

// A telephony call as the call-status change carries it under kCTCall. The
// telephony centre posts kCTCallStatusChangeNotification with the status
// under kCTCallStatus; 5 is a call that has ended (disconnected).

#include <runtime/ClassBuilder.h>

inline constexpr const char* kCTCallStatusChangeNotification = "kCTCallStatusChangeNotification";
inline constexpr const char* kCTCallStatus = "kCTCallStatus";
inline constexpr const char* kCTCall = "kCTCall";
inline constexpr int kCTCallStatusDisconnected = 5;

class CTCall : public NSObject {
    VM_DECLARE_CLASS(CTCall, NSObject)
public:
    // Seconds since 1 January 2001; 0 when unknown.
    static Ref<CTCall> create(double startTime);
    double startTime() const { return m_startTime; }

protected:
    CTCall() = default;

private:
    double m_startTime {0};
};

// 0 for nil or an object that is no call.
double CTCallGetStartTime(const NSObject* call);

// Posts the status change of a call that ended on the telephony centre.
void CTCallPostEnded(double startTime);
