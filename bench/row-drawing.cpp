// Drawing recent-call rows offscreen: one row, and a screenful of twelve, on a
// device root with the system's labels and images, as the list draws them.

#include <benchmark/benchmark.h>

#include <TLVelmoraTableViewCell.h>
#include <callhistory/CHRecentCall.h>
#include <foundation/Clock.h>
#include <foundation/NSString.h>
#include <uikit/UIImage.h>
#include <uikit/UIView.h>
#include <uikit/UIViewRendering.h>

#include <vector>

#include "BenchDevice.h"

namespace {

constexpr CGFloat rowHeight = 56;
constexpr CGFloat rowWidth = 375;

RefPtr<CHRecentCall> makeCall(int index)
{
    callhistory::StoredCall stored;
    // Missed, received, dialed and dialed FaceTime video calls in turn.
    static const callhistory::CallKind kinds[] = {{1, 1, 0}, {1, 1, 75}, {2, 1, 30}, {16, 8, 240}};
    stored.kind = kinds[index % 4];
    stored.address = "+14155552671";
    stored.date = foundation::now() - 3600.0 * 9 * index;
    CHRecentCall::Caller caller;
    caller.name = NSString::create(index % 3 ? "Johnny Appleseed" : "Ada Lovelace");
    caller.label = NSString::create("mobile");
    return CHRecentCall::create(stored, caller);
}

RefPtr<UIView> makeRows(int count)
{
    auto list = makeView(CGRectMake(0, 0, rowWidth, rowHeight * count));
    for (int i = 0; i < count; ++i) {
        auto cell = msgSend<RefPtr<NSObject>>(
            msgSend<RefPtr<NSObject>>(TLVelmoraTableViewCell::classObject(), "alloc"_sel),
            "initWithStyle:reuseIdentifier:"_sel, NSInteger(0), NSString::create("CellIdentifier").get());
        msgSend(cell, "setFrame:"_sel, CGRectMake(0, rowHeight * i, rowWidth, rowHeight));
        msgSend(cell, "setRecentCall:"_sel, makeCall(i).get());
        list->addSubview(cell.get());
    }
    return list;
}

void drawRows(benchmark::State& state)
{
    prepareBenchDevice();
    auto rows = makeRows(int(state.range(0)));
    for (auto _ : state) {
        // Each pass draws every row afresh, as a reload does.
        for (auto& cell : rows->subviewList())
            msgSend(cell, "setNeedsDisplay"_sel);
        benchmark::DoNotOptimize(UIViewRenderImage(rows.get(), 2));
    }
}
BENCHMARK(drawRows)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);

} // namespace
