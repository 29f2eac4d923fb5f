// The favourites row of a phone that keeps many favourites (10 to 100,000,
// the demo device's five over and over): the row's controller made and
// configured as the plug-in makes it (its data source reads the Phone app's
// list), then the row laid out and drawn at the device's scale, as the screen
// shows it; and a frame of the row scrolled along, the people coming into view
// made and drawn.

#include <benchmark/benchmark.h>

#include <addressbook/FavoritesList.h>
#include <springboard/SBAppSwitcherPeopleRecentsPlusFavoritesDataSource.h>
#include <springboard/SBAppSwitcherPeopleViewController.h>
#include <springboard/_UILegibilitySettings.h>
#include <uikit/UIGraphics.h>
#include <uikit/UIScrollView.h>
#include <uikit/UIViewRendering.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "BenchDevice.h"
#include "DemoHistory.h"

namespace {

constexpr CGFloat rowHeight = 162;
constexpr CGFloat screenWidth = 375;

void keepFavourites(int64_t count)
{
    prepareBenchDevice();
    sim::installDemoHistory();
    static std::vector<addressbook::Favorite> demo = *addressbook::readFavoritesList();
    std::vector<addressbook::Favorite> many;
    for (int64_t i = 0; i < count; ++i)
        many.push_back(demo[size_t(i) % demo.size()]);
    addressbook::writeFavoritesList(many);
}

RefPtr<NSObject> makeRow()
{
    auto controller = msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(SBAppSwitcherPeopleViewController::classObject(), "alloc"_sel), "init"_sel);
    auto dataSource = msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(
            SBAppSwitcherPeopleRecentsPlusFavoritesDataSource::classObject(), "alloc"_sel),
        "init"_sel);
    msgSend(controller, "setActiveDataSource:"_sel, dataSource.get());
    msgSend(controller, "_configureDataSourceIfNecessaryAndPossible"_sel);
    msgSend(controller, "_configurePeopleScrollView"_sel);
    msgSend(controller, "_configureGestureRecognizers"_sel);
    msgSend(controller, "setLegibilitySettings:"_sel,
        _UILegibilitySettings::sharedInstanceForStyle(nullptr, 1).get());
    auto view = msgSend<RefPtr<UIView>>(controller, "view"_sel);
    view->setFrame(CGRectMake(0, 0, screenWidth, rowHeight));
    msgSend(controller, "switcherWillBePresented:"_sel, true);
    return controller;
}

void showingTheRow(benchmark::State& state)
{
    keepFavourites(state.range(0));
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(screenWidth, rowHeight), false, 2);
    CGContextRef frame = UIGraphicsGetCurrentContext();
    double frames = 0;
    for (auto _ : state) {
        auto controller = makeRow();
        auto start = std::chrono::steady_clock::now();
        auto view = msgSend<RefPtr<UIView>>(controller, "view"_sel);
        view->layoutIfNeeded();
        UIViewRenderInContext(view.get(), frame);
        frames += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        controller = nullptr;
        state.ResumeTiming();
    }
    UIGraphicsEndImageContext();
    // The layout and the frame alone, after the list was read and the row configured.
    state.counters["frameMs"] = frames / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void scrollingTheRow(benchmark::State& state)
{
    keepFavourites(state.range(0));
    auto controller = makeRow();
    auto view = msgSend<RefPtr<UIScrollView>>(controller, "view"_sel);
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(screenWidth, rowHeight), false, 2);
    CGContextRef frame = UIGraphicsGetCurrentContext();
    CGFloat middle = view->contentSize().width / 2;
    CGFloat step = 0;
    for (auto _ : state) {
        view->setContentOffset(CGPointMake(middle + step, 0));
        step = step > 3000 ? 0 : step + screenWidth;
        view->layoutIfNeeded();
        UIViewRenderInContext(view.get(), frame);
    }
    UIGraphicsEndImageContext();
}

} // namespace

BENCHMARK(showingTheRow)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(scrollingTheRow)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
