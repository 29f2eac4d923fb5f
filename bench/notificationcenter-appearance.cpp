// The Notification Center pulled down onto the recent-calls mode with 2,500
// calls in the history: the platform's presentation, the plug-in's check of
// the history (and, after a change, its load and merge), the table's reload
// and layout, and the first frame of the centre drawn at the device's scale
// into the screen's bitmap (made once, as a device's framebuffer is: a fresh
// 4 MB bitmap a frame would measure page faults). The lists were freed at the
// last dismissal.
//
// The pull's own figure is its whole cost; its counters split it into phases,
// one of which is the time spent in the manager's recentCalls (timed by a
// hook, as the plug-in sends it). That phase is set against the floor of the
// same work done bare, on the same clock (this thread's CPU time, which is
// also what the benchmark reports as CPU):
//
// - with the history unchanged, the manager answers from the records it has
//   after checking that neither the store (PRAGMA data_version) nor the
//   address book (its file's status and SQLite's change counter) changed:
//   against those checks alone;
// - after a new call, it finds and reads what changed in one pass over the
//   table in key order: against a bare pass over the same columns, its
//   statement kept.

#include <benchmark/benchmark.h>

#include <ctime>

#include <callhistory/CHManager.h>
#include <foundation/DeviceRoot.h>
#include <foundation/FileContents.h>
#include <foundation/RunLoop.h>
#include <springboard/SBNotificationCenterController.h>
#include <substrate/Substrate.h>
#include <system/InstalledApplications.h>
#include <uikit/UIGraphics.h>
#include <uikit/UIViewRendering.h>

#include <sys/stat.h>

#include <TLVelmoraSettings.h>

#include "PluginOnPhone.h"
#include "RecentCallsList.h"

namespace {

constexpr int64_t calls = 2500;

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

// The time the pulls spend in the manager's recentCalls, however often the
// plug-in asks.
double s_historyMilliseconds = 0;
RefPtr<NSArray> (*previousRecentCalls)(id, SEL) = nullptr;
RefPtr<NSArray> timedRecentCalls(id self, SEL cmd)
{
    auto start = Clock::now();
    auto answer = previousRecentCalls(self, cmd);
    s_historyMilliseconds += milliseconds(start, Clock::now());
    return answer;
}

RefPtr<SBNotificationCenterController> preparedCentre()
{
    static RefPtr<SBNotificationCenterController> centre = [] {
        installPluginOnPortraitPhone(calls);
        MSHookMessageEx(CHManager::classObject(), "recentCalls"_sel, &timedRecentCalls, &previousRecentCalls);
        TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject())->setIsVelmoraEnabled(true);
        // Left on the recent-calls mode, so that every pull comes back to it.
        auto made = pullDownOntoRecentCalls();
        made->dismissAnimatedCompletion(false, {});
        RunLoop::main().runUntilIdle();
        return made;
    }();
    return centre;
}

// With newCalls, another program records a call before each pull, so the
// manager reads it and makes new records; the call is taken away again after
// the pull (and the manager told, unmeasured), so every pull reads one new
// call on 2,500. The call is from the next party of the history's cycle, as
// on a phone that takes calls from many people.
// The call added before a pull taken away again, the plug-in's manager told.
bool takeBack(HistoryToucher& other)
{
    if (!other.removeNewestCall())
        return false;
    msgSend<RefPtr<NSArray>>(velmora::recents::state().manager, "recentCalls"_sel);
    return true;
}

void appear(benchmark::State& state, bool newCalls)
{
    auto centre = preparedCentre();
    HistoryToucher other(foundation::resolveDevicePath(callhistory::callHistoryPath));
    auto window = centre->window();
    UIGraphicsBeginImageContextWithOptions(window->bounds().size, false, 2);
    CGContextRef screen = UIGraphicsGetCurrentContext();
    double loading = 0, drawing = 0;
    if (newCalls && !other.addCall())
        state.SkipWithError("cannot add a call");
    s_historyMilliseconds = 0;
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
        // What the dismissal and the other program do is no part of a pull.
        double asked = s_historyMilliseconds;
        state.PauseTiming();
        auto all = velmora::recents::state().allCalls;
        if (!all || all->count() == 0)
            state.SkipWithError("the list was not loaded");
        centre->dismissAnimatedCompletion(false, {});
        RunLoop::main().runUntilIdle();
        if (newCalls && !(takeBack(other) && other.addCall()))
            state.SkipWithError("cannot add a call");
        s_historyMilliseconds = asked;
        state.ResumeTiming();
    }
    if (newCalls)
        takeBack(other);
    UIGraphicsEndImageContext();
    double pulls = double(state.iterations());
    state.counters["calls"] = double(calls);
    state.counters["historyMs"] = s_historyMilliseconds / pulls;
    state.counters["loadAndLayoutMs"] = loading / pulls;
    state.counters["drawMs"] = drawing / pulls;
}

void centreAppearance(benchmark::State& state)
{
    appear(state, false);
}

void centreAppearanceAfterANewCall(benchmark::State& state)
{
    appear(state, true);
}

// What the manager checks before it answers from its records: the store's
// data version on its open connection, and the address book's file status and
// change counter.
void bareChecksOfAnUnchangedHistory(benchmark::State& state)
{
    preparedCentre();
    KeptReading store(foundation::resolveDevicePath(callhistory::callHistoryPath), Reading::KeyOrderPass);
    std::string book = foundation::resolveDevicePath(addressbook::addressBookPath);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.dataVersion());
        struct stat status;
        if (stat(book.c_str(), &status) || !S_ISREG(status.st_mode))
            state.SkipWithError("no address book");
        auto header = foundation::readRegularFile(book, 28);
        if (!header || header->size() != 28)
            state.SkipWithError("cannot read the address book's header");
        benchmark::DoNotOptimize(header);
    }
    state.counters["calls"] = double(calls);
}

// What reading the change costs at least: one pass in key order over every
// row's columns, the statement kept, after another program added a call
// (taken away again after each pass, unmeasured).
void bareReadOfWhatChanged(benchmark::State& state)
{
    preparedCentre();
    std::string path = foundation::resolveDevicePath(callhistory::callHistoryPath);
    HistoryToucher other(path);
    KeptReading pass(path, Reading::KeyOrderPass);
    int64_t rows = pass.read() + 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (!other.addCall())
            state.SkipWithError("cannot add a call");
        state.ResumeTiming();
        if (pass.read() != rows)
            state.SkipWithError("wrong number of rows");
        state.PauseTiming();
        other.removeNewestCall();
        pass.read();
        state.ResumeTiming();
    }
    state.counters["calls"] = double(calls);
}

} // namespace

BENCHMARK(centreAppearance)->Unit(benchmark::kMillisecond);
BENCHMARK(bareChecksOfAnUnchangedHistory)->Unit(benchmark::kMicrosecond);
BENCHMARK(centreAppearanceAfterANewCall)->Unit(benchmark::kMillisecond);
BENCHMARK(bareReadOfWhatChanged)->Unit(benchmark::kMillisecond);
