// Reloading the recent-calls list (the mode controller's manager, its store
// open, answers recentCalls; the merge fills the all and missed rows), each
// case against the floor of the same reading done bare with SQLite on an
// open connection, its statement compiled once and reset after each use, as
// the manager keeps its own:
//
// - after another program changed a row or added a call, the manager finds
//   the change in one pass over the table in key order and reads that row
//   alone: against a bare pass in key order over the same columns;
// - after the address book changed, it reads every call again, newest first,
//   and looks the callers up anew: against a bare reading of the same query;
// - a new manager's first load, which opens and checks the store: against
//   opening the file, compiling the query and reading it once.
//
// And the memory that stays with each loaded call, counted by the allocator.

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

enum class Change { CallMarkedRead, NewCall, AddressBook };

bool makeChange(HistoryToucher& other, Change change)
{
    switch (change) {
    case Change::CallMarkedRead:
        return other.touch();
    case Change::NewCall:
        return other.addCall();
    case Change::AddressBook:
        return changeAddressBook();
    }
    return false;
}

// Each load follows another program's change. A new call is taken away
// again before the next (and the manager told, unmeasured), so every load
// reads one new call on a history of the same size.
void reload(benchmark::State& state, Change change)
{
    deviceWithCalls(state.range(0));
    HistoryToucher other(foundation::resolveDevicePath(callhistory::callHistoryPath));
    auto manager = makeManager();
    msgSend(manager, "registerForNotifications"_sel);
    // The mode controller loaded when it was made and has loaded since: the
    // heap holds the lists of earlier loads, as on a device that has run.
    for (int load = 0; load < 2; ++load) {
        makeChange(other, change);
        velmora::recents::loadLists(msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel).get());
    }
    if (change == Change::NewCall) {
        while (msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel)->count() > size_t(state.range(0)))
            other.removeNewestCall();
    }
    size_t expected = size_t(state.range(0)) + (change == Change::NewCall);
    RefPtr<NSArray> previous;
    for (auto _ : state) {
        state.PauseTiming();
        if (change == Change::NewCall && previous) {
            other.removeNewestCall();
            previous = msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel);
        }
        if (!makeChange(other, change)) {
            state.SkipWithError("cannot change the history or the address book");
            break;
        }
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

void reloadAfterACallMarkedRead(benchmark::State& state)
{
    reload(state, Change::CallMarkedRead);
}

void reloadAfterANewCall(benchmark::State& state)
{
    reload(state, Change::NewCall);
}

void reloadAfterAnAddressBookChange(benchmark::State& state)
{
    reload(state, Change::AddressBook);
}

// The bare reading after the same change as the product's case: a change of
// the history makes SQLite drop the pages it holds, one of the address book
// does not.
void bareReading(benchmark::State& state, Reading reading, Change change)
{
    deviceWithCalls(state.range(0));
    std::string path = foundation::resolveDevicePath(callhistory::callHistoryPath);
    HistoryToucher other(path);
    KeptReading kept(path, reading);
    for (auto _ : state) {
        state.PauseTiming();
        if (!makeChange(other, change)) {
            state.SkipWithError("cannot change the history or the address book");
            break;
        }
        state.ResumeTiming();
        if (kept.read() != state.range(0))
            state.SkipWithError("wrong number of rows");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void barePassInKeyOrder(benchmark::State& state)
{
    bareReading(state, Reading::KeyOrderPass, Change::CallMarkedRead);
}

void bareReadingNewestFirst(benchmark::State& state)
{
    bareReading(state, Reading::NewestFirst, Change::AddressBook);
}

// A new manager's first load, store opening included, against opening the
// file and reading it bare.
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

void bareOpenAndRead(benchmark::State& state)
{
    deviceWithCalls(state.range(0));
    std::string path = foundation::resolveDevicePath(callhistory::callHistoryPath);
    for (auto _ : state) {
        if (openAndReadNewestFirst(path) != state.range(0))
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

void historySizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(reloadAfterACallMarkedRead)->Apply(historySizes);
BENCHMARK(barePassInKeyOrder)->Apply(historySizes);
BENCHMARK(reloadAfterAnAddressBookChange)->Apply(historySizes);
BENCHMARK(bareReadingNewestFirst)->Apply(historySizes);
BENCHMARK(firstLoad)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(bareOpenAndRead)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(residentBytesPerCall)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(reloadAfterANewCall)->Apply(historySizes);
