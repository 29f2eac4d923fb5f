// One scroll event of a finger dragging the recent-calls list, with the
// favourites row arranged above it (the drag handling reads the row's frame
// and the offset and moves the row, and the list when it is pushed up)
// against the same event with favourites off, where the handling returns at
// once: the difference is what the row costs each event.

#include <benchmark/benchmark.h>

#include <springboard/SBNotificationsModeViewController.h>
#include <uikit/UITableView.h>

#include <TLVelmoraSettings.h>

#include "BenchDevice.h"
#include "DemoHistory.h"
#include "FavoritesRow.h"
#include "HookTable.h"

namespace {

struct List {
    RefPtr<NSObject> mode;
    RefPtr<UITableView> table;
};

TLVelmoraSettings* settings()
{
    return TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject()).get();
}

List& list()
{
    static List made = [] {
        prepareBenchDevice();
        sim::installDemoHistory();
        SBNotificationsModeViewController::classObject();
        velmora::installHooks(velmora::velmoraHookTable(), velmora::velmoraCreatedClasses());
        settings()->setIsVelmoraEnabled(true);
        settings()->setIsVelmoraFavoritesEnabled(true);
        List l;
        l.mode = msgSend<RefPtr<NSObject>>(
            msgSend<RefPtr<NSObject>>(objc_getClass("SBNotificationsVelmoraViewController"), "alloc"_sel),
            "initWithObserverFeed:"_sel, NSUInteger(2));
        msgSend<RefPtr<NSObject>>(l.mode, "view"_sel);
        l.table = msgSend<RefPtr<UITableView>>(
            msgSend<RefPtr<NSObject>>(l.mode, "bulletinViewController"_sel), "tableView"_sel);
        l.table->setFrame(CGRectMake(0, 0, 375, 667));
        l.table->reloadData();
        velmora::people::arrangePeopleRow(l.mode.get());
        return l;
    }();
    return made;
}

// Down and back up a point at a time within one drag: both ways through the handling.
void dragEvent(benchmark::State& state)
{
    auto& l = list();
    settings()->setIsVelmoraFavoritesEnabled(state.range(0) != 0);
    l.table->beginDragging();
    CGFloat direction = 1;
    int moved = 0;
    for (auto _ : state) {
        l.table->dragBy(direction);
        if (++moved == 150) {
            moved = 0;
            direction = -direction;
        }
    }
    l.table->endDragging();
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(dragEvent)->ArgName("favourites")->Arg(0)->Arg(1);

} // namespace
