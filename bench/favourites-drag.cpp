// One scroll event of a finger dragging the recent-calls list, with the
// favourites row arranged above it (the drag handling reads the row's frame
// and the offset and moves the row, and the list when it is pushed up)
// against the same event with favourites off, where the handling returns at
// once: the difference is what the row costs each event.

#include <benchmark/benchmark.h>

#include <uikit/UITableView.h>

#include <TLVelmoraSettings.h>

#include "BenchRecentsMode.h"
#include "FavoritesRow.h"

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
        auto recents = prepareRecentsMode(true);
        List l;
        l.mode = recents.mode;
        l.table = msgSend<RefPtr<UITableView>>(recents.bulletins, "tableView"_sel);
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
