// The system's labels are looked up afresh on every call (bundle, table,
// key); the outgoing-call images come from the cache after the first call.

#include <benchmark/benchmark.h>

#include <TLVelmoraUtils.h>
#include <foundation/NSString.h>

#include "BenchDevice.h"

namespace {

void labelLookup(benchmark::State& state)
{
    prepareBenchDevice();
    auto key = NSString::create("UNKNOWN_LABEL");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            msgSend<RefPtr<NSObject>>(TLVelmoraUtils::classObject(), "localizedLabel:"_sel, key.get()));
}
BENCHMARK(labelLookup)->Unit(benchmark::kMicrosecond);

void cachedImageLookup(benchmark::State& state)
{
    prepareBenchDevice();
    if (!msgSend<RefPtr<NSObject>>(TLVelmoraUtils::classObject(), "outgoingImage"_sel))
        state.SkipWithError("no outgoing-call image on the device");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            msgSend<RefPtr<NSObject>>(TLVelmoraUtils::classObject(), "outgoingImage"_sel));
}
BENCHMARK(cachedImageLookup)->Unit(benchmark::kMicrosecond);

} // namespace
