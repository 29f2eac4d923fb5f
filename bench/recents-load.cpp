// Reloading the recent-calls list after another program changed the history
// (the mode controller's manager, its store open, answers recentCalls; the
// merge fills the all and missed rows), both when the change makes the
// manager read everything and when it reads only a new call, against a bare
// SQLite scan of the same rows on an open connection, the first load of a new
// manager (which opens and checks the store) beside it, and the memory that
// stays with each loaded call, counted by the allocator.

#include <benchmark/benchmark.h>

#include <callhistory/CHManager.h>
#include <foundation/DeviceRoot.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "CallHistoryDevice.h"
#include "RecentCallsList.h"

namespace {

std::atomic<int64_t> s_liveBytes {0};

} // namespace

// Counts the bytes alive, with the size kept in front of each block.
void* operator new(size_t size)
{
    auto* block = static_cast<size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (!block)
        throw std::bad_alloc();
    *block = size;
    s_liveBytes.fetch_add(int64_t(size), std::memory_order_relaxed);
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}
void operator delete(void* pointer) noexcept
{
    if (!pointer)
        return;
    auto* block = reinterpret_cast<size_t*>(static_cast<char*>(pointer) - sizeof(std::max_align_t));
    s_liveBytes.fetch_sub(int64_t(*block), std::memory_order_relaxed);
    std::free(block);
}
void operator delete(void* pointer, size_t) noexcept
{
    operator delete(pointer);
}

namespace {

RefPtr<CHManager> makeManager()
{
    return msgSend<RefPtr<CHManager>>(
        msgSend<RefPtr<CHManager>>(CHManager::classObject(), "alloc"_sel), "init"_sel);
}

// Each load follows another program's change: with newCalls a call recorded
// (the manager reads it alone and copies the records it has; the history grows
// by one a load), else a call marked read (it reads the whole history).
void reload(benchmark::State& state, bool newCalls)
{
    deviceWithCalls(state.range(0));
    HistoryToucher other(foundation::resolveDevicePath(callhistory::callHistoryPath));
    auto manager = makeManager();
    msgSend(manager, "registerForNotifications"_sel);
    auto change = [&] { return newCalls ? other.addCall() : other.touch(); };
    // The mode controller loaded when it was made and has loaded since: the
    // heap holds the lists of earlier loads, as on a device that has run.
    for (int load = 0; load < 2; ++load) {
        change();
        velmora::recents::loadLists(msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel).get());
    }
    size_t expected = msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel)->count();
    RefPtr<NSArray> previous;
    for (auto _ : state) {
        state.PauseTiming();
        if (!change()) {
            state.SkipWithError("cannot change the history");
            break;
        }
        expected += newCalls;
        state.ResumeTiming();
        auto calls = msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel);
        velmora::recents::loadLists(calls.get());
        if (calls->count() != expected)
            state.SkipWithError("wrong number of calls");
        if (calls == previous) {
            state.SkipWithError("the manager did not load again");
            break;
        }
        previous = std::move(calls);
        benchmark::DoNotOptimize(velmora::recents::state().allCalls);
    }
    velmora::recents::state() = {};
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void loadRecentCalls(benchmark::State& state)
{
    reload(state, false);
}

void loadRecentCallsAfterANewCall(benchmark::State& state)
{
    reload(state, true);
}

void bareScan(benchmark::State& state)
{
    deviceWithCalls(state.range(0));
    std::string path = foundation::resolveDevicePath(callhistory::callHistoryPath);
    HistoryToucher other(path);
    sqlite3* database = nullptr;
    sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        if (!other.touch()) {
            state.SkipWithError("cannot change the history");
            break;
        }
        state.ResumeTiming();
        if (scanCallRecords(database) != state.range(0))
            state.SkipWithError("wrong number of rows");
    }
    sqlite3_close(database);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A new manager's first load, store opening included, against opening the
// file and scanning it bare.
void firstLoad(benchmark::State& state)
{
    deviceWithCalls(state.range(0));
    for (auto _ : state) {
        auto manager = makeManager();
        auto calls = msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel);
        velmora::recents::loadLists(calls.get());
        if (calls->count() != size_t(state.range(0)))
            state.SkipWithError("wrong number of calls");
    }
    velmora::recents::state() = {};
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void bareOpenAndScan(benchmark::State& state)
{
    deviceWithCalls(state.range(0));
    std::string path = foundation::resolveDevicePath(callhistory::callHistoryPath);
    for (auto _ : state) {
        if (scanCallRecords(path) != state.range(0))
            state.SkipWithError("wrong number of rows");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What a loaded list keeps: the manager with its records, and both lists.
void residentBytesPerCall(benchmark::State& state)
{
    deviceWithCalls(state.range(0));
    int64_t resident = 0;
    for (auto _ : state) {
        velmora::recents::state() = {};
        int64_t before = s_liveBytes.load();
        auto manager = makeManager();
        velmora::recents::loadLists(msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel).get());
        resident = s_liveBytes.load() - before;
        velmora::recents::state() = {};
    }
    state.counters["bytesPerCall"] = double(resident) / double(state.range(0));
}

} // namespace

BENCHMARK(loadRecentCalls)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(bareScan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(firstLoad)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(bareOpenAndScan)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(residentBytesPerCall)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
// Last: it adds to the histories.
BENCHMARK(loadRecentCallsAfterANewCall)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
