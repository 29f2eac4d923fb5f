// One tap on a row of the recent-calls mode, 2,500 calls in the history, the
// Notification Center pulled down: the finger comes down and lifts (a touch
// quicker than the list's hold on a beginning) and the event goes the whole
// way, through SpringBoard and the application to the centre's window, the
// gesture recognisers from the row up (the list's pan and hold on a
// touch's beginning, which give up), the hit-tested row's content and the
// responder chain up to the list, which highlights the row and selects it:
// the plug-in's tableView:didSelectRowAtIndexPath: (tap-to-call on, its URL
// refused by the device, so no call is placed).
//
// Against it, the floor: the same view tree walked bare (a C++ recursion
// over the same views that skips what a hit test skips, bounds and subview
// order the same, without a message), up the superviews to the list, the row
// found under the point and the same selection sent to the plug-in.

#include <benchmark/benchmark.h>

#include <foundation/RunLoop.h>
#include <springboard/SBNotificationCenterController.h>
#include <system/InstalledApplications.h>
#include <uikit/UIApplication.h>
#include <uikit/UIDigitizer.h>
#include <uikit/UITableView.h>
#include <uikit/UIWindow.h>

#include <TLVelmoraSettings.h>

#include "PluginOnPhone.h"

namespace {

constexpr int64_t calls = 2500;
// A row's middle, on the 667-point screen: the third row under the list's header.
constexpr CGPoint tapped {120, 64 + 44 + 56 * 2 + 28};

struct Screen {
    RefPtr<SBNotificationCenterController> centre;
    RefPtr<UIWindow> window;
    RefPtr<UITableView> list;
};

Screen& screen()
{
    static Screen made = [] {
        installPluginOnPortraitPhone(calls);
        auto settings = TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject());
        settings->setIsVelmoraEnabled(true);
        settings->setIsVelmoraTapOnCall(true);
        UIApplication::sharedApplication()->setURLHandler([](NSURL*) { return false; });
        Screen s;
        s.centre = pullDownOntoRecentCalls();
        auto modes = s.centre->viewController()->modeController();
        s.window = s.centre->window();
        auto recents
            = msgSend<RefPtr<NSObject>>(modes->viewControllers()->lastObject(), "bulletinViewController"_sel);
        s.list = dynamicDowncast<UITableView>(msgSend<RefPtr<NSObject>>(recents, "tableView"_sel));
        s.window->layoutIfNeeded();
        return s;
    }();
    return made;
}

// What a hit test does, bare: the same skips, bounds and order, no messages.
UIView* bareHit(UIView* view, CGPoint point)
{
    if (view->isHidden() || !view->isUserInteractionEnabled() || view->alpha() < 0.01
        || !CGRectContainsPoint(view->bounds(), point))
        return nullptr;
    auto& subviews = view->subviewList();
    for (auto subview = subviews.rbegin(); subview != subviews.rend(); ++subview) {
        CGRect frame = (*subview)->frame();
        CGPoint bounds = (*subview)->bounds().origin;
        if (auto* hit = bareHit(
                subview->get(), {point.x - frame.origin.x + bounds.x, point.y - frame.origin.y + bounds.y}))
            return hit;
    }
    return view;
}

// Every so often the run loop runs what fell due (the list's holds on a
// touch's beginning, given up long before) and the recorded URLs go.
void tidy(int64_t iteration)
{
    if (iteration % 1024)
        return;
    RunLoop::main().runUntilIdle();
    UIApplication::sharedApplication()->clearOpenedURLs();
}

void tapThroughTheScreen(benchmark::State& state)
{
    auto& s = screen();
    int64_t iteration = 0;
    for (auto _ : state) {
        UIDigitizer::fingerDown(tapped);
        UIDigitizer::fingerUp();
        tidy(++iteration);
    }
    state.counters["calls"] = double(calls);
    state.counters["rows"] = double(s.list->numberOfRowsInSection(0));
}

void bareWalkOfTheSameTree(benchmark::State& state)
{
    auto& s = screen();
    auto delegate = s.list->delegate();
    int64_t iteration = 0;
    for (auto _ : state) {
        UIView* hit = bareHit(s.window.get(), tapped);
        UIView* list = hit;
        while (list && list != s.list.get())
            list = list->superview().get();
        CGPoint inList = s.list->convertPointFromView(tapped, s.window.get());
        auto row = s.list->indexPathForRowAtPoint(inList);
        msgSend(delegate, "tableView:didSelectRowAtIndexPath:"_sel, static_cast<NSObject*>(list),
            static_cast<NSObject*>(row.get()));
        tidy(++iteration);
    }
    state.counters["calls"] = double(calls);
}

BENCHMARK(tapThroughTheScreen);
BENCHMARK(bareWalkOfTheSameTree);

} // namespace
