// The Notification Center pulled down onto the recent-calls mode with 2,500
// calls in the history: the platform's presentation, the plug-in's load and
// merge of the whole history (the lists were freed at the last dismissal),
// the table's reload and layout, and the first frame of the centre drawn at
// the device's scale into the screen's bitmap (made once, as a device's
// framebuffer is: a fresh 4 MB bitmap a frame would measure page faults);
// beside it, the bare SQLite scan of the same rows. The call-history manager
// keeps its records while the history is unchanged, so a pull after a new call
// (which it reads alone, checking the rest of the history unchanged, and then
// hands out new records) is measured apart.

#include <benchmark/benchmark.h>

#include <ctime>

#include <foundation/DeviceRoot.h>
#include <foundation/RunLoop.h>
#include <springboard/SBNotificationCenterController.h>
#include <system/InstalledApplications.h>
#include <uikit/UIGraphics.h>
#include <uikit/UIViewRendering.h>

#include <TLVelmoraSettings.h>

#include "BenchDevice.h"
#include "CallHistoryDevice.h"
#include "HookTable.h"
#include "RecentCallsList.h"
#include "SystemResources.h"

namespace {

constexpr int64_t calls = 2500;

RefPtr<SBNotificationCenterController> preparedCentre()
{
    static RefPtr<SBNotificationCenterController> centre = [] {
        prepareBenchDevice();
        std::string root = deviceWithCalls(calls);
        sim::installSystemResources(root);
        auto description = device::current();
        description.deviceClass = "iPhone";
        description.screenWidth = 375;
        description.screenHeight = 667;
        description.screenScale = 2;
        description.orientation = "portrait";
        device::setCurrent(description);
        // An iOS 7 device finds the Phone app (its labels and images) through
        // the installation list, which the simulator's host writes too.
        device::writeInstallationList();
        velmora::installHooks(velmora::velmoraHookTable(), velmora::velmoraCreatedClasses());
        TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject())->setIsVelmoraEnabled(true);
        auto made = SBNotificationCenterController::sharedInstance();
        // Left on the recent-calls mode, so that every pull comes back to it.
        made->presentAnimatedCompletion(false, {});
        RunLoop::main().runUntilIdle();
        auto modes = made->viewController()->modeController();
        modes->segmentedControl()->tapSegmentAtIndex(NSInteger(modes->viewControllers()->count() - 1));
        RunLoop::main().runUntilIdle();
        made->dismissAnimatedCompletion(false, {});
        RunLoop::main().runUntilIdle();
        return made;
    }();
    return centre;
}

// The phases in the main thread's CPU time, as the benchmark's own figure:
// on a shared machine the wall clock also counts the other programs.
struct ThreadClock {
    using time_point = double; // milliseconds
    static time_point now()
    {
        timespec time {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
    }
};
using Clock = ThreadClock;

double milliseconds(Clock::time_point from, Clock::time_point to)
{
    return to - from;
}

// With newCalls, another program records a call before each pull, so the
// manager reads it and makes new records (the history grows by one a pull).
// Each call is from the next party of the history's cycle, as recents-load
// adds them: calls of one party in a row would merge into one row that grows
// with every pull, and the figure with the number of iterations.
void appear(benchmark::State& state, bool newCalls)
{
    auto centre = preparedCentre();
    HistoryToucher other(foundation::resolveDevicePath(callhistory::callHistoryPath));
    auto window = centre->window();
    UIGraphicsBeginImageContextWithOptions(window->bounds().size, false, 2);
    CGContextRef screen = UIGraphicsGetCurrentContext();
    double loading = 0, drawing = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        centre->presentAnimatedCompletion(false, {});
        RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        auto loaded = Clock::now();
        UIViewRenderInContext(window.get(), screen);
        auto drawn = Clock::now();
        loading += milliseconds(start, loaded);
        drawing += milliseconds(loaded, drawn);
        state.PauseTiming();
        auto all = velmora::recents::state().allCalls;
        if (!all || all->count() == 0)
            state.SkipWithError("the list was not loaded");
        centre->dismissAnimatedCompletion(false, {});
        RunLoop::main().runUntilIdle();
        if (newCalls && !other.addCall())
            state.SkipWithError("cannot add a call");
        state.ResumeTiming();
    }
    UIGraphicsEndImageContext();
    state.counters["calls"] = double(calls);
    state.counters["loadAndLayoutMs"] = loading / double(state.iterations());
    state.counters["drawMs"] = drawing / double(state.iterations());
}

void centreAppearance(benchmark::State& state)
{
    appear(state, false);
}

void centreAppearanceAfterANewCall(benchmark::State& state)
{
    appear(state, true);
}

void bareLoadOfTheSameRows(benchmark::State& state)
{
    preparedCentre();
    std::string path = foundation::resolveDevicePath(callhistory::callHistoryPath);
    for (auto _ : state) {
        if (scanCallRecords(path) != calls)
            state.SkipWithError("wrong number of rows");
    }
    state.counters["calls"] = double(calls);
}

} // namespace

BENCHMARK(centreAppearance)->Unit(benchmark::kMillisecond);
BENCHMARK(bareLoadOfTheSameRows)->Unit(benchmark::kMillisecond);
// Last: it adds to the history.
BENCHMARK(centreAppearanceAfterANewCall)->Unit(benchmark::kMillisecond);
