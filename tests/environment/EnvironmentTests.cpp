/*
 * Checks the process environment: the virtual clock it supplies, the state it puts back when it
 * ends, and the main thread it binds. The clock test queues work in three ways and advances the
 * clock by hand, recording what time each piece of work sees. The restore tests take a snapshot of
 * process-wide settings, run one environment inside another and compare snapshots once the inner
 * ones have ended, so scopes and their nesting matter. The last group, built only without NDEBUG,
 * runs main-thread operations on another thread and expects the process to die with a message
 * naming the operation.
 */
#include "support/SimulatedDevice.h"

#include <foundation/DeviceRoot.h>
#include <foundation/DeviceSettings.h>
#include <foundation/DispatchQueue.h>
#include <foundation/NSAttributedString.h>
#include <foundation/NSBundle.h>
#include <foundation/NSDate.h>
#include <foundation/NSNotificationCenter.h>
#include <foundation/NSString.h>
#include <foundation/RunLoop.h>
#include <notify/CTTelephonyCenter.h>
#include <runtime/ClassBuilder.h>
#include <runtime/Log.h>
#include <runtime/MainThread.h>
#include <uikit/UILabel.h>
#include <uikit/UIView.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class DateRecorder : public NSObject {
    VM_DECLARE_CLASS(DateRecorder, NSObject)
public:
    std::vector<std::pair<std::string, double>> fired;
    // Reads the date while the callback runs, so each entry pairs a label with the time the
    // platform reports at that moment. The argument must be an NSString, as the downcast result is
    // used unchecked.
    void note(NSObject* what)
    {
        auto date = msgSend<RefPtr<NSDate>>(NSDate::classObject(), "date"_sel);
        fired.emplace_back(dynamicDowncast<NSString>(RefPtr<NSObject>(what))->utf8(),
            date->timeIntervalSinceReferenceDate());
    }

protected:
    DateRecorder() = default;
};

} // namespace

VM_DEFINE_CLASS(DateRecorder)
void DateRecorder::registerClass(rt::ClassBuilder<DateRecorder>& b)
{
    // performSelector in the clock test finds the method by this name.
    b.method<&DateRecorder::note>("note:");
}

namespace {

// A device without a root: the environment alone.
class EnvironmentTest : public testing::Test {
protected:
    SimulatedDevice device {{.root = SimulatedDevice::Root::None}};
};

using ClockTest = EnvironmentTest;

TEST_F(ClockTest, AdvancingTheClockMovesDatesTimersDispatchAfterAndDelayedPerformsTogether)
{
    auto recorder = make<DateRecorder>();
    // The returned closure copies recorder instead of referring to it, so queued work holds its
    // own reference. It keeps only the pointer to the label, which is enough for string literals.
    auto note = [&](const char* what) {
        return [recorder, what] { recorder->note(NSString::create(what).get()); };
    };
    // Queued for 2, 3 and 1 seconds, deliberately not in the order they fall due, so the result
    // shows sorting by time and not by registration.
    RunLoop::main().dispatchAfter(2s, note("timer"));
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, 3 * int64_t(NSEC_PER_SEC)), dispatch_get_main_queue(),
        note("dispatch_after"));
    msgSend(recorder, "performSelector:withObject:afterDelay:"_sel, sel_registerName("note:"),
        NSString::create("perform").get(), 1.0);

    // Half a second is short of the earliest item at 1 second: the date moves, but nothing may
    // fire.
    RunLoop::main().advanceClock(500ms);
    EXPECT_TRUE(recorder->fired.empty());
    EXPECT_DOUBLE_EQ(
        msgSend<RefPtr<NSDate>>(NSDate::classObject(), "date"_sel)->timeIntervalSinceReferenceDate(),
        clockStart + 0.5);

    // One step from 0.5 to 3.5 passes all three due times. The clock has to stop at each on the
    // way; a jump straight to the end would record 3.5 three times.
    RunLoop::main().advanceClock(3s);
    using Fired = std::vector<std::pair<std::string, double>>;
    EXPECT_EQ(recorder->fired,
        (Fired {{"perform", clockStart + 1}, {"timer", clockStart + 2}, {"dispatch_after", clockStart + 3}}))
        << "each fires at its own time, and a date read then says so";
    // The clock ends at the full 0.5 + 3 seconds, not at the last item that fired.
    EXPECT_DOUBLE_EQ(foundation::now(), clockStart + 3.5);
}

// What the process looks like from outside the environment.
struct ProcessState {
    std::string deviceRoot;
    std::string model;
    std::string language;
    std::string bundleIdentifier;
    std::string processName;
    bool telephony {true};
    bool onMainThread {false};
    std::optional<double> virtualNow;
    bool pendingWork {false};

    // The values are matched to the fields by position, so a new field needs its value at the same
    // place here.
    static ProcessState now()
    {
        return {foundation::deviceRoot(), device::current().model, foundation::deviceSettings().language,
            foundation::mainBundleIdentifier(), rt::processName(), telephony::isCenterAvailable(),
            rt::isMainThread(), foundation::virtualNow(), RunLoop::main().hasPendingWork()};
    }
    // Compares all fields, so a field added above becomes part of the restore tests without
    // further code.
    bool operator==(const ProcessState&) const = default;
};

// A plain TEST, because a fixture's device would already be in place when the first snapshot is
// taken.
TEST(ProcessEnvironment, AFixtureAndAHostInsideItLeaveTheProcessAsTheyFoundIt)
{
    auto before = ProcessState::now();
    ASSERT_FALSE(before.onMainThread) << "no environment has bound a main thread yet";
    {
        // A test's device, held here to see what it leaves behind.
        SimulatedDevice testDevice;
        {
            ProcessEnvironment::Options options;
            options.deviceRoot = testing::TempDir();
            options.device.emplace();
            options.device->model = "iPhone7,2";
            options.device->language = "de";
            options.bundleIdentifier = "com.apple.springboard";
            options.processName = "SpringBoard";
            options.telephonyAvailable = false;
            options.virtualClockStart = 1000;
            ProcessEnvironment host(options);
            // Nothing advances the clock by an hour, so this stays queued. It makes pendingWork
            // true inside the host and must be gone afterwards for the snapshots to match.
            RunLoop::main().dispatchAfter(1h, [] { ADD_FAILURE() << "work of an ended environment ran"; });
            auto during = ProcessState::now();
            EXPECT_EQ(during.model, "iPhone7,2");
            EXPECT_EQ(during.language, "de");
            EXPECT_EQ(during.bundleIdentifier, "com.apple.springboard");
            EXPECT_EQ(during.processName, "SpringBoard");
            EXPECT_FALSE(during.telephony);
            EXPECT_TRUE(during.onMainThread);
            // The field is an optional, and an empty one compares unequal to 1000, so this also
            // proves that a virtual clock is in use.
            EXPECT_EQ(during.virtualNow, 1000);
            EXPECT_TRUE(during.pendingWork);
            // Being the main thread belongs to the thread that made the environment, not to the
            // process as a whole. The join keeps the check within the host's lifetime.
            std::thread([] { EXPECT_FALSE(rt::isMainThread()); }).join();
        }
    }
    EXPECT_EQ(ProcessState::now(), before);
}

TEST_F(EnvironmentTest, NestedEnvironmentsRestoreTheOuterOne)
{
    auto outer = ProcessState::now();
    {
        ProcessEnvironment::Options options;
        options.deviceRoot = "/nonexistent";
        options.processName = "Inner";
        ProcessEnvironment inner(options);
        EXPECT_NE(ProcessState::now(), outer);
        // The inner options name no clock start, and the outer environment's virtual clock is not
        // inherited.
        EXPECT_FALSE(foundation::usesVirtualClock());
    }
    EXPECT_EQ(ProcessState::now(), outer);
}

#ifndef NDEBUG

// Main-thread-only operations, each run on another thread.
struct OffMainCase {
    // Serves twice: as the start of the expected message and, without its colons, as the name of
    // the test.
    const char* operation;
    std::function<void()> call;
};

// GoogleTest finds this by argument type; without it, a failing case would be printed as raw
// bytes.
void PrintTo(const OffMainCase& offMain, std::ostream* out)
{
    *out << offMain.operation;
}

// The base is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MainThreadCheckTest : public EnvironmentTest, public testing::WithParamInterface<OffMainCase> {
protected:
    // The child re-runs the program to this test, so it binds its own main thread.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(MainThreadCheckTest, DebugBuildAbortsNamingTheOperation)
{
    // The join makes the dying process wait for the call. Without it, destroying the running
    // thread would end the process as well, but possibly without the message that the pattern
    // looks for.
    EXPECT_DEATH(std::thread(GetParam().call).join(),
        std::string(GetParam().operation) + ".* must be called from the main thread");
}

INSTANTIATE_TEST_SUITE_P(Operations, MainThreadCheckTest,
    testing::Values(OffMainCase {"UIView::initWithFrame",
                        [] {
                            msgSend<RefPtr<NSObject>>(
                                msgSend<RefPtr<NSObject>>(UIView::classObject(), "alloc"_sel),
                                "initWithFrame:"_sel, CGRectMake(0, 0, 10, 10));
                        }},
        OffMainCase {"UILabel::setText",
            [] {
                // The label is made on the other thread too. The expected message names setText,
                // so making the label must get through there without aborting.
                auto label = make<UILabel>();
                label->setText(NSString::create("x").get());
            }},
        OffMainCase {"RunLoop::runUntilIdle", [] { RunLoop::main().runUntilIdle(); }},
        OffMainCase {"NSNotificationCenter::postNotification",
            [] { NSNotificationCenter::defaultCenter()->post("SomethingChanged"); }}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores: "UIView::initWithFrame"
        // becomes "UIViewinitWithFrame".
        std::string name = info.param.operation;
        std::erase(name, ':');
        return name;
    });

#endif

} // namespace
