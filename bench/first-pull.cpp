// The first pull of a home screen: the Notification Center pulled down for
// the first time since the home screen started, and the recent-calls mode
// chosen in its header (the plug-in makes its mode, loads and merges the
// whole history, lays out the table and the favourites row), then the first
// frame of the centre drawn at the device's scale. A first pull happens once
// a process, so each iteration boots a home screen of its own, as
// velmora-sim does, in a child process (the boot is not measured) and runs
// the script lines a person's pull makes ("pull", "mode Recents"). Beside it
// the floor of the same rows: a fresh process that opens the store as the
// store does (without SQLite's own mutex) and scans every row newest first
// with the query the store keeps, reading each column as it reads them.
// Both sides count the CPU time of the child process for their part alone,
// and the pull reports what the whole process then holds in memory
// (resident, per call).
//
// The histories are shaped like a phone's (PhoneHistory.h): the demo device's
// forty calls, a real device's 2,456 calls from 223 numbers, and 10,000,
// 100,000 and 1,000,000 calls of the same shape.

#include <benchmark/benchmark.h>

#include <foundation/RunLoop.h>
#include <runtime/MessageSend.h>
#include <uikit/UIApplication.h>
#include <uikit/UIGraphics.h>
#include <uikit/UIScreen.h>
#include <uikit/UIView.h>
#include <uikit/UIViewRendering.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "CallHistoryDevice.h"
#include "Commands.h"
#include "HomeScreen.h"
#include "PhoneHistory.h"
#include "ScriptRunner.h"

namespace {

double processSeconds()
{
    timespec time {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

int64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

struct Measured {
    double seconds {0};
    int64_t residentBytes {0};
    int64_t rows {0}; // the rows the table shows, or the rows scanned
    double phases[3] {0, 0, 0};
};

// Runs the work in a child process and hands back what it measured; nothing
// when the child failed.
template <typename Work> std::optional<Measured> inChild(Work work)
{
    int channel[2];
    if (pipe(channel))
        return std::nullopt;
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::optional<Measured> measured = work();
        if (measured && write(channel[1], &*measured, sizeof *measured) != sizeof *measured)
            _exit(1);
        _exit(measured ? 0 : 1);
    }
    close(channel[1]);
    Measured measured;
    bool read = child > 0 && ::read(channel[0], &measured, sizeof measured) == sizeof measured;
    close(channel[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status))
        return std::nullopt;
    return measured;
}

bench::HistoryShape shapeOf(int64_t calls)
{
    return calls ? bench::phoneShape(calls) : bench::HistoryShape {};
}

std::optional<Measured> firstPull(const std::filesystem::path& root)
{
    sim::HostOptions options;
    options.deviceRoot = root;
    options.buildLibraryDirectory = bench::benchLibraryDirectory();
    options.virtualClockStart = bench::phoneClockStart;
    auto host = sim::Host::boot(options);
    if (!host)
        return std::nullopt;
    sim::script::CommandTable table;
    sim::script::addHomeScreenCommands(table);
    // As velmora-sim settles after each command a person makes.
    sim::script::ScriptRunner runner(table, [] {
        RunLoop::main().runUntilIdle();
        RunLoop::main().advanceClock(std::chrono::milliseconds(500));
    });
    RunLoop::main().runUntilIdle();
    // The screen's bitmap exists before the pull, as a device's framebuffer does.
    CGRect screen = UIScreenBoundsForStatusBarOrientation();
    UIGraphicsBeginImageContextWithOptions(screen.size, false, UIScreen::mainScreen()->scale());
    CGContextRef frame = UIGraphicsGetCurrentContext();

    Measured measured;
    std::ostringstream answers;
    double start = processSeconds();
    std::istringstream pull("pull\n");
    auto pulled = runner.run(pull, answers);
    double loaded = processSeconds();
    std::istringstream mode("mode Recents\n");
    auto chosen = runner.run(mode, answers);
    double shown = processSeconds();
    auto window = dynamicDowncast<UIView>(
        msgSend<RefPtr<NSObject>>(sim::script::notificationCenterController(), "window"_sel));
    if (!window)
        return std::nullopt;
    window->layoutIfNeeded();
    UIViewRenderInContext(window.get(), frame);
    double drawn = processSeconds();

    measured.seconds = drawn - start;
    measured.phases[0] = loaded - start;
    measured.phases[1] = shown - loaded;
    measured.phases[2] = drawn - shown;
    measured.residentBytes = residentBytes();
    auto list = sim::script::recentCallsTable();
    measured.rows = list && list->numberOfSections() ? int64_t(list->numberOfRowsInSection(0)) : 0;
    UIGraphicsEndImageContext();
    if (pulled.errors || chosen.errors)
        return std::nullopt;
    return measured;
}

// The store's own query, on a connection opened as the store opens it,
// each column read as the store reads it (CallHistoryDevice.h).
std::optional<Measured> bareOpenAndScan(const std::filesystem::path& root)
{
    std::string path = (root / std::filesystem::path(callhistory::callHistoryPath).relative_path()).string();
    Measured measured;
    double start = processSeconds();
    measured.rows = openAndReadNewestFirst(path);
    measured.seconds = processSeconds() - start;
    measured.residentBytes = residentBytes();
    if (measured.rows < 0)
        return std::nullopt;
    return measured;
}

template <typename Side> void measure(benchmark::State& state, Side side, bool pull)
{
    int64_t calls = state.range(0);
    auto root = bench::phoneWithHistory(shapeOf(calls));
    if (root.empty()) {
        state.SkipWithError("cannot make the phone");
        return;
    }
    Measured total;
    for (auto _ : state) {
        auto measured = inChild([&] { return side(root); });
        if (!measured || measured->rows == 0) {
            state.SkipWithError("the history was not read");
            break;
        }
        state.SetIterationTime(measured->seconds);
        total.seconds += measured->seconds;
        for (int i = 0; i < 3; ++i)
            total.phases[i] += measured->phases[i];
        total.residentBytes = std::max(total.residentBytes, measured->residentBytes);
        total.rows = measured->rows;
    }
    double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["calls"] = double(calls ? calls : 40);
    if (pull) {
        state.counters["rows"] = double(total.rows);
        state.counters["pullMs"] = total.phases[0] * 1e3 / iterations;
        state.counters["modeMs"] = total.phases[1] * 1e3 / iterations;
        state.counters["drawMs"] = total.phases[2] * 1e3 / iterations;
        state.counters["residentMB"] = double(total.residentBytes) / 1e6;
        if (calls)
            state.counters["residentBytesPerCall"] = double(total.residentBytes) / double(calls);
    }
}

void firstPullOfTheRecentCalls(benchmark::State& state)
{
    measure(state, firstPull, true);
}

void bareOpenAndScanOfTheSameRows(benchmark::State& state)
{
    measure(state, bareOpenAndScan, false);
}

// 0: the demo device's own history.
void historySizes(benchmark::internal::Benchmark* sizes)
{
    for (int64_t calls : {0, 2456, 10000, 100000, 1000000})
        sizes->Arg(calls);
    sizes->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(firstPullOfTheRecentCalls)->Apply(historySizes);
BENCHMARK(bareOpenAndScanOfTheSameRows)->Apply(historySizes);
