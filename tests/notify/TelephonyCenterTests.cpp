/*
 * Checks that the telephony center takes posts from another thread and calls its observers on the
 * main thread, and that it can be switched off. Posts are queued until waitFor turns the main run
 * loop, so the tests look at the recorders both before and after that. Registrations are read back
 * through telephony::observers(), in the order they were made.
 */
#include "NotifyTestFixture.h"

#include <thread>

namespace {

using TelephonyCenterTest = NotifyTest;

constexpr const char* identificationChanged = "kCTCallIdentificationChangeNotification";
constexpr const char* statusChanged = "kCTCallStatusChangeNotification";

TEST_F(TelephonyCenterTest, EveryNameObserverGetsEachPostOnTheMainThread)
{
    auto* center = CTTelephonyCenterGetDefault();
    ASSERT_NE(center, nullptr);
    auto& everyName = makeRecorder();
    auto& statusOnly = makeRecorder();
    // A null name registers for every name, which the listing reports as nullopt. Two posts
    // therefore make three deliveries: two here and one for statusOnly.
    CTTelephonyCenterAddObserver(
        center, &everyName, recordDelivery, nullptr, nullptr, CFNotificationSuspensionBehaviorHold);
    CTTelephonyCenterAddObserver(center, &statusOnly, recordDelivery, NSString::create(statusChanged).get(),
        nullptr, CFNotificationSuspensionBehaviorDeliverImmediately);

    auto observers = telephony::observers();
    ASSERT_EQ(observers.size(), 2u);
    EXPECT_EQ(observers[0].observer, &everyName);
    EXPECT_EQ(observers[0].name, std::nullopt);
    EXPECT_EQ(observers[0].behavior, CFNotificationSuspensionBehaviorHold);
    EXPECT_EQ(observers[1].name, statusChanged);
    EXPECT_EQ(observers[1].behavior, CFNotificationSuspensionBehaviorDeliverImmediately);

    auto userInfo = NSDictionary::create({{NSString::create("kCTCallStatus"), NSString::create("4")}});
    std::thread poster([&] {
        CTTelephonyCenterPostNotification(NSString::create(identificationChanged).get(), userInfo.get());
        CTTelephonyCenterPostNotification(NSString::create(statusChanged).get(), nullptr);
    });
    poster.join();
    // The posts are complete after join(), but the main run loop has not turned since, so anything
    // recorded by now would have come from the posting thread.
    EXPECT_TRUE(everyName.deliveries.empty()) << "never called on the posting thread";
    ASSERT_TRUE(
        waitFor([&] { return everyName.deliveries.size() == 2 && statusOnly.deliveries.size() == 1; }));

    // Holds references into the recorders' vectors, so it may be built only after the wait, when
    // no further delivery can make them reallocate.
    struct Expected {
        const Delivery& delivery;
        const char* name;
        const NSDictionary* userInfo;
    };
    for (auto& [delivery, name, expectedUserInfo] :
        {Expected {everyName.deliveries[0], identificationChanged, userInfo.get()},
            Expected {everyName.deliveries[1], statusChanged, nullptr},
            Expected {statusOnly.deliveries[0], statusChanged, nullptr}}) {
        EXPECT_EQ(delivery.name, name);
        EXPECT_EQ(delivery.center, center);
        EXPECT_TRUE(delivery.onMainThread);
        EXPECT_EQ(delivery.object, nullptr);
        // Compares pointers: the observer must get the very dictionary that was posted, not an
        // equal copy.
        EXPECT_EQ(delivery.userInfo.get(), expectedUserInfo);
    }
    EXPECT_LT(everyName.deliveries[1].sequence, statusOnly.deliveries[0].sequence) << "registration order";
}

TEST_F(TelephonyCenterTest, DefaultCenterIsNullWhileTheHostHasItOff)
{
    telephony::setCenterAvailable(false);
    EXPECT_EQ(CTTelephonyCenterGetDefault(), nullptr);
    auto& recorder = makeRecorder();
    CTTelephonyCenterAddObserver(CTTelephonyCenterGetDefault(), &recorder, recordDelivery, nullptr, nullptr,
        CFNotificationSuspensionBehaviorHold);
    EXPECT_TRUE(telephony::observers().empty());

    // Switched on again before TearDown, which removes observers through the default center.
    telephony::setCenterAvailable(true);
    EXPECT_NE(CTTelephonyCenterGetDefault(), nullptr);
    EXPECT_NE(CTTelephonyCenterGetDefault(), CFNotificationCenterGetDarwinNotifyCenter());
}

} // namespace
