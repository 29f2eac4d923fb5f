// The system's labels are looked up afresh on every call (bundle, table,
// key); the outgoing-call images come from the cache after the first call.

#include <benchmark/benchmark.h>

#include <TLVelmoraUtils.h>
#include <foundation/DeviceRoot.h>
#include <foundation/NSString.h>
#include <system/DeviceDescription.h>

#include <filesystem>
#include <unistd.h>

#include "DemoDevice.h"
#include "SystemResources.h"

namespace {

void prepareDevice()
{
    static bool prepared = [] {
        auto root
            = std::filesystem::temp_directory_path() / ("velmora-bench-utils-" + std::to_string(getpid()));
        sim::installDemoDevice(root);
        sim::installSystemResources(root);
        foundation::setDeviceRoot(root.string());
        device::reload();
        return true;
    }();
    benchmark::DoNotOptimize(prepared);
}

void labelLookup(benchmark::State& state)
{
    prepareDevice();
    auto key = NSString::create("UNKNOWN_LABEL");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            msgSend<RefPtr<NSObject>>(TLVelmoraUtils::classObject(), "localizedLabel:", key.get()));
}
BENCHMARK(labelLookup)->Unit(benchmark::kMicrosecond);

void cachedImageLookup(benchmark::State& state)
{
    prepareDevice();
    if (!msgSend<RefPtr<NSObject>>(TLVelmoraUtils::classObject(), "outgoingImage"))
        state.SkipWithError("no outgoing-call image on the device");
    for (auto _ : state)
        benchmark::DoNotOptimize(msgSend<RefPtr<NSObject>>(TLVelmoraUtils::classObject(), "outgoingImage"));
}
BENCHMARK(cachedImageLookup)->Unit(benchmark::kMicrosecond);

} // namespace
