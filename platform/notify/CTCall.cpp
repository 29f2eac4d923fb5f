/*
 * Wraps a call's start time in an object and announces the call's end by posting that object with
 * the disconnected status, from which observers can read the time back.
 */
#include "CTCall.h"

#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>

#include "CTTelephonyCenter.h"

VM_DEFINE_CLASS(CTCall)

void CTCall::registerClass(rt::ClassBuilder<CTCall>&)
{
}

Ref<CTCall> CTCall::create(double startTime)
{
    auto call = makeRef<CTCall>();
    call->m_startTime = startTime;
    return call;
}

double CTCallGetStartTime(const NSObject* call)
{
    // The parameter is a plain NSObject, so its class is checked before the time is read.
    auto* telephonyCall = dynamicDowncast<const CTCall>(call);
    return telephonyCall ? telephonyCall->startTime() : 0;
}

void CTCallPostEnded(double startTime)
{
    auto userInfo = NSDictionary::create({
        {NSString::create(kCTCallStatus), NSNumber::createInteger(kCTCallStatusDisconnected)},
        {NSString::create(kCTCall), CTCall::create(startTime)},
    });
    CTTelephonyCenterPostNotification(
        NSString::create(kCTCallStatusChangeNotification).get(), userInfo.get());
}
