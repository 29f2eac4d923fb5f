// The plug-in's start-up with a large preferences file: the defaults step
// reads the file, completes it and writes it back, then the settings store
// reads it. Each run starts from the same file as another tool wrote it.

#include <benchmark/benchmark.h>

#include <PreferenceDefaults.h>
#include <TLVelmoraSettings.h>
#include <foundation/FileContents.h>
#include <foundation/NSString.h>

#include <string>

#include "BenchDevice.h"

namespace {

std::string preferencesWithKeys(int64_t count)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                      "<key>VelmoraEnabled</key><true/>\n";
    for (int64_t i = 0; i < count; ++i) {
        std::string number = std::to_string(i);
        xml += "<key>Key" + number + "</key><integer>" + number + "</integer>\n";
    }
    return xml + "</dict>\n</plist>\n";
}

void preferencesStartUp(benchmark::State& state)
{
    prepareBenchDevice();
    std::string path = TLVelmoraPreferencesPath()->utf8();
    std::string file = preferencesWithKeys(state.range(0));
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    auto settings = msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(TLVelmoraSettings::classObject(), "alloc"_sel), "init"_sel);
    for (auto _ : state) {
        state.PauseTiming();
        if (!foundation::writeFileContents(path, bytes, true))
            state.SkipWithError("cannot write the preferences file");
        state.ResumeTiming();
        velmora::writePreferenceDefaults();
        msgSend(settings, "loadSettings"_sel);
    }
    if (!msgSend<BOOL>(settings, "isVelmoraFavoritesEnabled"_sel))
        state.SkipWithError("the defaults were not written");
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(preferencesStartUp)
    ->Arg(20000)
    ->Arg(80000)
    ->Arg(320000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
