// One scroll event of a finger dragging the recent-calls list (a move of the
// finger, delivered through the list's window to its pan, which scrolls the
// list), with the favourites row arranged above it (the drag handling reads
// the row's frame and the offset and moves the row, and the list when it is
// pushed up) against the same event with favourites off, where the handling
// returns at once: the difference is what the row costs each event. Each run
// starts from the same state: the last run's release has sprung back and
// parked the row (on a virtual clock the benchmark moves on), the list is
// back at the top and the row is arranged afresh for the setting.

#include <benchmark/benchmark.h>

#include <foundation/Clock.h>
#include <foundation/RunLoop.h>
#include <uikit/UIDigitizer.h>
#include <uikit/UITableView.h>
#include <uikit/UIWindow.h>

#include <chrono>

#include <TLVelmoraSettings.h>

#include "BenchRecentsMode.h"
#include "FavoritesRow.h"

namespace {

struct List {
    RefPtr<NSObject> mode;
    RefPtr<UITableView> table;
    RefPtr<UIWindow> window;
};

TLVelmoraSettings* settings()
{
    return TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject()).get();
}

List& list()
{
    static List made = [] {
        prepareBenchDevice();
        foundation::useVirtualClock(foundation::now());
        auto recents = prepareRecentsMode(true);
        List l;
        l.mode = recents.mode;
        l.table = msgSend<RefPtr<UITableView>>(recents.bulletins, "tableView"_sel);
        // The mode's page on a screen, below the status bar, for a finger to reach.
        l.window = makeView<UIWindow>(CGRectMake(0, 0, 375, 667));
        auto page = msgSend<RefPtr<UIView>>(l.mode, "view"_sel);
        page->setFrame(CGRectMake(0, 20, 375, 647));
        l.window->addSubview(page.get());
        msgSend(l.window, "makeKeyAndVisible"_sel);
        l.table->setFrame(CGRectMake(0, 0, 375, 647));
        l.table->reloadData();
        velmora::people::arrangePeopleRow(l.mode.get());
        return l;
    }();
    return made;
}

void resetList(List& l, bool favourites)
{
    if (UIDigitizer::isFingerDown())
        UIDigitizer::fingerUp();
    RunLoop::main().advanceClock(std::chrono::seconds(1));
    RunLoop::main().runUntilIdle();
    settings()->setIsVelmoraFavoritesEnabled(favourites);
    msgSend(l.table, "setContentOffset:"_sel, CGPointZero);
    velmora::people::rememberedPullOffset() = 0;
    velmora::people::arrangePeopleRow(l.mode.get());
}

// Down and back up a point at a time within one drag: both ways through the handling.
void dragEvent(benchmark::State& state)
{
    auto& l = list();
    resetList(l, state.range(0) != 0);
    // A finger down in the middle of the list and past the slop, so the list is dragged.
    CGPoint finger {187, 300};
    UIDigitizer::fingerDown(finger);
    finger.y += 2 * UIPanGestureRecognizer::hysteresis;
    UIDigitizer::fingerMove(finger);
    CGFloat direction = 1;
    int moved = 0;
    for (auto _ : state) {
        finger.y += direction;
        UIDigitizer::fingerMove(finger);
        if (++moved == 150) {
            moved = 0;
            direction = -direction;
        }
    }
    UIDigitizer::fingerUp();
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(dragEvent)->ArgName("favourites")->Arg(0)->Arg(1);

} // namespace
