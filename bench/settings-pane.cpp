// The settings pane: opening it (the specifier list read from the bundle, the
// header cell's package query, the table laid out) and one switch change
// (the pane's write of the whole file, the base class's store in the domain,
// the change notification), with a preferences file of a few keys and one of
// many; and a pane whose specifier list holds thousands of switches, opened
// (which reads every specifier) and then drawn as the screen shows it.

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
#include <uikit/UIGraphics.h>
#include <uikit/UITableView.h>
#include <uikit/UIViewRendering.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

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

RefPtr<TLVelmoraSettingsController> openPane(const char* path = bundlePath)
{
    auto bundle = NSBundle::bundleWithPath(nullptr, NSString::create(path).get());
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

namespace {

// The bundle's own list with `switches` more switches in its feature block,
// each with a group of its own every ten.
const char* bundleWithSwitches(int64_t switches)
{
    static std::map<int64_t, std::string> made;
    auto& path = made[switches];
    if (!path.empty())
        return path.c_str();
    path = std::string(bundlePath) + "-" + std::to_string(switches);
    std::filesystem::path bundle = foundation::resolveDevicePath(path);
    std::filesystem::create_directories(bundle);
    std::filesystem::copy_file(std::filesystem::path(VELMORA_SETTINGS_RESOURCES) / "Info.plist",
        bundle / "Info.plist", std::filesystem::copy_options::overwrite_existing);
    std::ifstream source(std::filesystem::path(VELMORA_SETTINGS_RESOURCES) / "TLVelmoraSettings.plist");
    std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    auto list = dynamicDowncast<NSDictionary>(PropertyList::parse(std::string_view(text)));
    auto items = list->get<NSArray>("items")->objects();
    NSArray::Objects grown(items.begin(), items.end() - 2);
    for (int64_t i = 0; i < switches; ++i) {
        auto label = NSString::create("Switch " + std::to_string(i));
        if (i % 10 == 0)
            grown.push_back(NSDictionary::create({{NSString::create("cell"), NSString::create("PSGroupCell")},
                {NSString::create("label"), label}}));
        grown.push_back(NSDictionary::create(
            {{NSString::create("cell"), NSString::create("PSSwitchCell")}, {NSString::create("label"), label},
                {NSString::create("key"), NSString::create("Key" + std::to_string(i))},
                {NSString::create("defaults"), NSString::create("com.tovrel.velmora")}}));
    }
    grown.insert(grown.end(), items.end() - 2, items.end());
    auto grownList = NSMutableDictionary::create();
    grownList->set("title", NSString::create("Velmora").get());
    grownList->set("items", NSArray::create(std::move(grown)).get());
    PropertyList::write(
        grownList.ptr(), path + "/TLVelmoraSettings.plist", PropertyList::Format::Binary, true);
    return path.c_str();
}

// Opening: the whole list read and the table laid out, then the first frame
// of the pane as the screen shows it (only its top rows are made and drawn).
void openingAPaneOfManySwitches(benchmark::State& state)
{
    prepareSettingsDevice(0);
    const char* path = bundleWithSwitches(state.range(0));
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(375, 667), false, 2);
    CGContextRef screen = UIGraphicsGetCurrentContext();
    double frames = 0;
    for (auto _ : state) {
        auto pane = openPane(path);
        if (!pane) {
            state.SkipWithError("the pane did not open");
            break;
        }
        auto start = std::chrono::steady_clock::now();
        auto table = dynamicDowncast<UITableView>(msgSend<RefPtr<NSObject>>(pane, "view"_sel));
        table->layoutIfNeeded();
        UIViewRenderInContext(table.get(), screen);
        frames += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    UIGraphicsEndImageContext();
    state.counters["frameMs"] = frames / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(openingAPaneOfManySwitches)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A frame of the pane scrolled to its middle: the rows that come into view
// made and drawn.
void scrollingAPaneOfManySwitches(benchmark::State& state)
{
    prepareSettingsDevice(0);
    auto pane = openPane(bundleWithSwitches(state.range(0)));
    auto table = pane ? dynamicDowncast<UITableView>(msgSend<RefPtr<NSObject>>(pane, "view"_sel)) : nullptr;
    if (!table) {
        state.SkipWithError("the pane did not open");
        return;
    }
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(375, 667), false, 2);
    CGContextRef screen = UIGraphicsGetCurrentContext();
    CGFloat middle = table->contentSize().height / 2;
    CGFloat step = 0;
    for (auto _ : state) {
        table->setContentOffset(CGPointMake(0, middle + step));
        step = step > 2000 ? 0 : step + 667;
        table->layoutIfNeeded();
        UIViewRenderInContext(table.get(), screen);
    }
    UIGraphicsEndImageContext();
}
BENCHMARK(scrollingAPaneOfManySwitches)->Arg(10)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
