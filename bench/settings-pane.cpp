// The settings pane: opening it (the specifier list read from the bundle, the
// header cell's package query, the table laid out) and one switch change
// (the pane's write of the whole file, the base class's store in the domain,
// the change notification), with a preferences file of a few keys and one of
// many.

#include <benchmark/benchmark.h>

#include <TLVelmoraSettings.h>
#include <TLVelmoraSettingsController.h>
#include <foundation/DeviceRoot.h>
#include <foundation/NSBundle.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/PropertyList.h>
#include <foundation/RunLoop.h>
#include <preferences/PSSpecifier.h>
#include <uikit/UITableView.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BenchDevice.h"
#include "PreferencesApp.h"

namespace {

// A path as the device sees it: the copying below resolves it to the host's file system first,
// while openPane hands it to NSBundle unresolved.
constexpr const char* bundlePath = "/System/Library/PreferenceBundles/TLVelmoraSettings.bundle";

// Leaves the preferences file with the four switches on plus extraKeys filler entries, so 1000
// gives 1004 keys. The file is rebuilt on each call, since each benchmark wants its own size; the
// bundle and package database are set up only on the first.
void prepareSettingsDevice(int64_t extraKeys)
{
    prepareBenchDevice();
    static bool bundleInstalled = [] {
        std::filesystem::path bundle = foundation::resolveDevicePath(bundlePath);
        std::filesystem::create_directories(bundle);
        // Without overwrite_existing, copy_file would throw if the device root already held these
        // files.
        for (const char* name : {"Info.plist", "TLVelmoraSettings.plist"})
            std::filesystem::copy_file(std::filesystem::path(VELMORA_SETTINGS_RESOURCES) / name,
                bundle / name, std::filesystem::copy_options::overwrite_existing);
        // An empty package database: the header asks it and shows the built-in texts.
        std::filesystem::path database = foundation::resolveDevicePath("/var/lib/dpkg");
        std::filesystem::create_directories(database);
        std::ofstream(database / "status", std::ios::trunc);
        // Replaces a value inherited from the environment, so that the host's own package database
        // is not the one queried. setenv copies the string, so the local path may go out of scope.
        setenv("DPKG_ADMINDIR", database.c_str(), 1);
        return true;
    }();
    (void)bundleInstalled;
    auto settings = NSMutableDictionary::create();
    for (const char* key : {TLVelmoraEnabledKey, TLVelmoraLockScreenEnabledKey, TLVelmoraCallOnTapEnabledKey,
             TLVelmoraFavoritesEnabledKey})
        settings->set(key, NSNumber::create(true).get());
    for (int64_t i = 0; i < extraKeys; ++i)
        settings->set("Key" + std::to_string(i), NSNumber::create(i).get());
    PropertyList::write(
        settings.ptr(), TLVelmoraPreferencesPath()->utf8(), PropertyList::Format::Binary, true);
    // The shared settings object may have loaded an earlier file, so it reads again what was just
    // written.
    msgSend(TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject()), "loadSettings"_sel);
}

// Null if the bundle cannot be opened.
RefPtr<TLVelmoraSettingsController> openPane()
{
    auto bundle = NSBundle::bundleWithPath(nullptr, NSString::create(bundlePath).get());
    if (!bundle)
        return nullptr;
    return dynamicDowncast<TLVelmoraSettingsController>(
        sim::openPane(TLVelmoraSettingsController::classObject(), *bundle, "Velmora", CGSizeMake(375, 667)));
}

void openingThePane(benchmark::State& state)
{
    prepareSettingsDevice(0);
    for (auto _ : state) {
        // The pane is released at the end of each pass, so its teardown is part of the measured
        // time.
        auto pane = openPane();
        benchmark::DoNotOptimize(pane.get());
    }
}
BENCHMARK(openingThePane)->Unit(benchmark::kMillisecond);

void changingASwitch(benchmark::State& state)
{
    prepareSettingsDevice(state.range(0));
    auto pane = openPane();
    RefPtr<PSSpecifier> tapToCall;
    // The specifier is looked up once, before the timed loop, so the search does not count towards
    // the cost of a change.
    for (auto& object : *msgSend<RefPtr<NSArray>>(pane, "specifiers"_sel)) {
        auto* specifier = static_cast<PSSpecifier*>(object.get());
        if (specifier->stringProperty("key") == TLVelmoraCallOnTapEnabledKey)
            tapToCall = specifier;
    }
    if (!tapToCall)
        state.SkipWithError("no tap-to-call switch");
    // The prepared file holds true for this key, so starting with false and flipping after each
    // pass (false, true, false) makes every write a real change.
    bool on = false;
    for (auto _ : state) {
        msgSend(pane, "setPreferenceValue:specifier:"_sel, NSNumber::create(on).get(), tapToCall.get());
        on = !on;
    }
    // Work the changes left on the main run loop is run here, outside the timing and while the
    // pane is still alive.
    RunLoop::main().runUntilIdle();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(changingASwitch)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
