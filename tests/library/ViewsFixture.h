#pragma once

#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"
#include "support/WallClock.h"

#include <CHRecentCall+TLVelmora.h>
#include <NSDate+TLVelmora.h>
#include <TLVelmoraUtils.h>
#include <callhistory/CallOccurrenceKeys.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <uikit/UIApplication.h>
#include <uikit/UIImage.h>

#include <cairo.h>

#include <vector>

// A phone in portrait (320 x 568 points) at a fixed "now" in UTC, with the
// system's label words and images replaced by stand-ins that show where they
// came from: a label reads as its key.
class LibraryViewsTest : public testing::Test {
protected:
    void SetUp() override
    {
        s_outgoing = UIImage::create(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 24, 24), 2);
        s_faceTimeOutgoing = UIImage::create(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 24, 18), 2);
        s_iPad = false;
        replace("localizedLabel:",
            reinterpret_cast<IMP>(+[](id, SEL, id key) -> RefPtr<NSObject> { return key; }));
        replace(
            "outgoingImage", reinterpret_cast<IMP>(+[](id, SEL) -> RefPtr<NSObject> { return s_outgoing; }));
        replace("faceTimeVideoOutgoingImage",
            reinterpret_cast<IMP>(+[](id, SEL) -> RefPtr<NSObject> { return s_faceTimeOutgoing; }));
        replace("isIPad", reinterpret_cast<IMP>(+[](id, SEL) -> bool { return s_iPad; }));
        replace("formattedPhoneNumber:",
            reinterpret_cast<IMP>(+[](id, SEL, id number) -> RefPtr<NSObject> { return number; }));
        // Wednesday 11 March 2015, 10:00 UTC.
        device.setNow(wallClock(2015, 3, 11, 10, 0, 0, 0));
    }

    void TearDown() override
    {
        for (auto& [method, previous] : m_replaced)
            method_setImplementation(method, previous);
        s_outgoing = nullptr;
        s_faceTimeOutgoing = nullptr;
    }

    void replace(const char* selector, IMP fake)
    {
        // Looks up class methods only. If the selector is not found, the assertion leaves this
        // function before anything is recorded, so TearDown has nothing to undo for it.
        Method method = class_getClassMethod(TLVelmoraUtils::classObject(), sel_registerName(selector));
        ASSERT_TRUE(method) << selector;
        m_replaced.emplace_back(method, method_setImplementation(method, fake));
    }

public:
    // A null name or label leaves that part of the caller unset.
    struct Call {
        uint32_t status {1};
        uint32_t type {1};
        double duration {30};
        NSTimeInterval date {0};
        const char* name {"Johnny Appleseed"};
        const char* label {"mobile"};
    };

    static RefPtr<CHRecentCall> makeCall(const Call& call)
    {
        callhistory::StoredCall stored;
        stored.kind = {call.status, call.type, call.duration};
        stored.address = "+15555550123";
        stored.date = call.date;
        CHRecentCall::Caller caller;
        if (call.name)
            caller.name = NSString::create(call.name);
        if (call.label)
            caller.label = NSString::create(call.label);
        return CHRecentCall::create(stored, caller);
    }

    struct Occurrence {
        int status {1};
        int type {1};
        std::optional<int64_t> duration {30};
        int64_t dataUsage {0};
        NSTimeInterval date {0};
    };

    static RefPtr<NSDictionary> makeOccurrence(const Occurrence& o)
    {
        NSDictionary::Entries entries {
            {NSString::create(kCHCallOccurrenceCallStatusKey), NSNumber::create(o.status)},
            {NSString::create(kCHCallOccurrenceCallTypeKey), NSNumber::create(o.type)},
            {NSString::create(kCHCallOccurrenceDataUsageKey), NSNumber::create(o.dataUsage)},
            {NSString::create(kCHCallOccurrenceDateKey), NSDate::create(o.date)},
        };
        // An empty optional leaves the duration key out of the dictionary, which is different from
        // storing a duration of 0.
        if (o.duration)
            entries.push_back(
                {NSString::create(kCHCallOccurrenceDurationKey), NSNumber::create(*o.duration)});
        return NSDictionary::create(std::move(entries));
    }

protected:
    SimulatedDevice device {{.root = SimulatedDevice::Root::None, .description = portraitPhone()}};
    static inline RefPtr<UIImage> s_outgoing;
    static inline RefPtr<UIImage> s_faceTimeOutgoing;
    static inline bool s_iPad {false};
    std::vector<std::pair<Method, IMP>> m_replaced;
};
