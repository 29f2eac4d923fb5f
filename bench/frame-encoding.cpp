// Encoding a frame of the served page: a screenful of recent-call rows drawn
// at scale 2 (750 by 1344 pixels), as PNG the way the server sends it
// (libpng at zlib's fastest level) and the way a screenshot is written
// (Cairo's own writer).

#include <benchmark/benchmark.h>

#include <TLVelmoraTableViewCell.h>
#include <callhistory/CHRecentCall.h>
#include <foundation/Clock.h>
#include <foundation/NSString.h>
#include <uikit/UIImage.h>
#include <uikit/UIView.h>
#include <uikit/UIViewRendering.h>

#include "BenchDevice.h"
#include "FramePicture.h"

namespace {

// Builds one picture from twelve table cells and times two PNG encoders on it. Each benchmark
// calls screenful() once before its loop, so building cells and rendering stay out of the timing.
// Each also reports the size of its last encoding, so speed can be weighed against compression.
constexpr CGFloat rowHeight = 56;
constexpr CGFloat rowWidth = 375;
constexpr int rows = 12;

RefPtr<UIImage> screenful()
{
    prepareBenchDevice();
    auto list = makeView(CGRectMake(0, 0, rowWidth, rowHeight * rows));
    for (int i = 0; i < rows; ++i) {
        callhistory::StoredCall stored;
        // Odd and even rows get different kinds, and every third row from row 0 another name, so
        // the rows are not all alike.
        stored.kind = i % 2 ? callhistory::CallKind {1, 1, 0} : callhistory::CallKind {2, 1, 30};
        stored.address = "+14155552671";
        // Each row is five hours older than the one above: row 0 is now, row 11 is 55 hours back.
        stored.date = foundation::now() - 3600.0 * 5 * i;
        CHRecentCall::Caller caller;
        caller.name = NSString::create(i % 3 ? "Johnny Appleseed" : "Ada Lovelace");
        caller.label = NSString::create("mobile");
        auto cell = msgSend<RefPtr<NSObject>>(
            msgSend<RefPtr<NSObject>>(TLVelmoraTableViewCell::classObject(), "alloc"_sel),
            "initWithStyle:reuseIdentifier:"_sel, NSInteger(0), NSString::create("CellIdentifier").get());
        msgSend(cell, "setFrame:"_sel, CGRectMake(0, rowHeight * i, rowWidth, rowHeight));
        msgSend(cell, "setRecentCall:"_sel, CHRecentCall::create(stored, caller).get());
        list->addSubview(cell.get());
    }
    list->setBackgroundColor(UIColor::create(0.11, 0.11, 0.13, 1).get());
    // Twelve rows of 56 make 672 points, which scale 2 turns into 1344 pixels.
    return UIViewRenderImage(list.get(), 2);
}

void encodeForThePage(benchmark::State& state)
{
    // Taken once outside the loop, so only encodeFramePNG is timed.
    auto pixels = sim::serve::framePixels(screenful()->CGImage()->surface());
    size_t bytes = 0;
    for (auto _ : state)
        bytes = sim::serve::encodeFramePNG(pixels).size();
    state.counters["bytes"] = double(bytes);
    state.counters["alpha"] = pixels.alpha;
}
BENCHMARK(encodeForThePage)->Unit(benchmark::kMillisecond);

void encodeAsAScreenshot(benchmark::State& state)
{
    auto image = screenful();
    size_t bytes = 0;
    for (auto _ : state)
        bytes = image->pngData()->size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(encodeAsAScreenshot)->Unit(benchmark::kMillisecond);

} // namespace
