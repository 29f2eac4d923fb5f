// A new CHManager's first recentCalls (it opens and checks the store, reads
// every call and makes the records) against opening the file bare, compiling
// the manager's query and reading its rows once (CallHistoryDevice.h).

#include <benchmark/benchmark.h>

#include <callhistory/CHManager.h>
#include <foundation/DeviceRoot.h>

#include <sqlite3.h>

#include "CallHistoryDevice.h"

namespace {

// The history is filled before the loop, so only making a manager and reading its calls is timed.
// The count check reports an error when a load comes back short.
void recentCalls(benchmark::State& state)
{
    deviceWithCalls(state.range(0));
    for (auto _ : state) {
        auto manager = msgSend<RefPtr<CHManager>>(
            msgSend<RefPtr<CHManager>>(CHManager::classObject(), "alloc"_sel), "init"_sel);
        auto calls = msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel);
        if (calls->count() != size_t(state.range(0)))
            state.SkipWithError("wrong number of calls");
        benchmark::DoNotOptimize(calls);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void bareScan(benchmark::State& state)
{
    deviceWithCalls(state.range(0));
    std::string path = foundation::resolveDevicePath(callhistory::callHistoryPath);
    for (auto _ : state) {
        int64_t rows = openAndReadNewestFirst(path);
        if (rows != state.range(0))
            state.SkipWithError("wrong number of rows");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// Both run at the same sizes so that their times compare directly; each size's device is filled on
// first use and then shared by the two.
BENCHMARK(recentCalls)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(bareScan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
