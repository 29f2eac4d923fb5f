/*
 * Draws the screen into cairo bitmaps for the frame encoder and publishes the state and new log
 * lines on the board. Once start has set the hook, each turn of the main run loop ends in
 * turnEnded, which draws and publishes what is due and queues a wake-up for what is not. A frame
 * goes from drawFrame through drawScreen and drawView into a bitmap from surfaceFor, and the
 * bitmap returns to the free list when its last holder drops it. That may happen on another
 * thread, so the list has a lock.
 */
#include "ScreenPublisher.h"

#include <foundation/Clock.h>
#include <foundation/RunLoop.h>
#include <runtime/MessageSend.h>
#include <uikit/UIApplication.h>
#include <uikit/UIColor.h>
#include <uikit/UIImage.h>
#include <uikit/UIScreen.h>
#include <uikit/UIView.h>
#include <uikit/UIViewRendering.h>

#include <cmath>
#include <mutex>
#include <vector>

#include "FramePicture.h"
#include "Rendering.h"
#include "ScriptRunner.h"
#include "StateSnapshot.h"

namespace sim::serve {
namespace {

const char* orientationName(NSInteger orientation)
{
    switch (orientation) {
    case UIInterfaceOrientationPortraitUpsideDown:
        return "portraitUpsideDown";
    case UIInterfaceOrientationLandscapeLeft:
        return "landscapeLeft";
    case UIInterfaceOrientationLandscapeRight:
        return "landscapeRight";
    default:
        return "portrait";
    }
}

bool isDisplayOn()
{
    // Without a SpringBoard class or a shared application the display counts as on.
    Class cls = objc_getClass("SpringBoard");
    auto application = cls ? msgSend<RefPtr<NSObject>>(cls, "sharedApplication"_sel) : nullptr;
    return !application || msgSend<bool>(application, "isDisplayOn"_sel);
}

// A screen whose root paints every pixel opaque is drawn without alpha:
// nothing to unpremultiply, and a quarter fewer bytes to compress.
bool paintsOpaque(UIView* view)
{
    // Looks at the root view's own properties only; a root without a background colour gets a
    // bitmap with alpha.
    auto background = view->backgroundColor();
    return view->isOpaque() && !view->isHidden() && view->alpha() >= 1 && background
        && background->components().alpha >= 1;
}

} // namespace

// The bitmaps no frame holds; frames hold theirs until the encoder has
// compared and encoded them.
struct ScreenPublisher::KeptSurfaces {
    // At most as many as are in use at once: the frame the encoder compares
    // with, the one it encodes, one waiting and the one being drawn.
    static constexpr size_t most = 4;

    // Guards free, which the main thread takes from and the last holder of a frame, on its own
    // thread, gives back to.
    std::mutex lock;
    std::vector<cairo_surface_t*> free;

    ~KeptSurfaces()
    {
        for (auto* surface : free)
            cairo_surface_destroy(surface);
    }
};

std::shared_ptr<cairo_surface_t> ScreenPublisher::surfaceFor(int width, int height, bool opaque)
{
    if (!m_kept)
        m_kept = std::make_shared<KeptSurfaces>();
    // Cairo stores both formats in 32 bits a pixel; RGB24 leaves the top byte unused.
    cairo_format_t format = opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    cairo_surface_t* surface = nullptr;
    {
        std::lock_guard guard(m_kept->lock);
        // One of another size or kind (the device turned, the display went
        // off) is not drawn into again.
        std::erase_if(m_kept->free, [&](cairo_surface_t* each) {
            bool other = cairo_image_surface_get_width(each) != width
                || cairo_image_surface_get_height(each) != height
                || cairo_image_surface_get_format(each) != format;
            if (other)
                cairo_surface_destroy(each);
            return other;
        });
        if (!m_kept->free.empty()) {
            surface = m_kept->free.back();
            m_kept->free.pop_back();
        }
    }
    if (!surface)
        surface = cairo_image_surface_create(format, width, height);
    // Cairo reports a failed creation through the status of the surface it returns, not through a
    // null pointer, and that surface is destroyed like any other.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // The deleter holds the pool by shared pointer, so a frame released after the publisher is
    // gone still finds the lock and the list.
    return std::shared_ptr<cairo_surface_t>(surface, [kept = m_kept](cairo_surface_t* given) {
        std::lock_guard guard(kept->lock);
        if (kept->free.size() < KeptSurfaces::most)
            kept->free.push_back(given);
        else
            cairo_surface_destroy(given);
    });
}

FrameEncoder::Frame ScreenPublisher::drawView(UIView* view)
{
    FrameEncoder::Frame frame;
    CGFloat scale = UIScreen::mainScreen()->scale();
    // Pending layout is applied first, so that the size and the drawing agree with the latest
    // changes.
    msgSend(view, "layoutIfNeeded"_sel);
    CGSize size = view->bounds().size;
    // The negated test also catches a scale that is NaN. The caller then gets a frame without
    // pixels or description.
    if (!(scale > 0) || size.width <= 0 || size.height <= 0)
        return frame;
    // Rounded up so that a partly covered pixel is kept: 100.3 points at scale 2 are 200.6, so 201
    // pixels, and the description gives 201 / 2 = 100.5 points.
    int width = int(std::ceil(size.width * scale));
    int height = int(std::ceil(size.height * scale));
    auto surface = surfaceFor(width, height, paintsOpaque(view));
    if (!surface || !UIViewRenderIntoSurface(view, surface.get(), scale))
        return frame;
    frame.pixels = framePixels(surface.get());
    // Set after the assignment above, which replaces pixels as a whole. It keeps the bitmap off
    // the free list while the frame lives; otherwise the next drawing could overwrite it before it
    // is encoded.
    frame.pixels.surface = surface;
    auto orientation = msgSend<NSInteger>(UIApplication::sharedApplication(), "statusBarOrientation"_sel);
    frame.description = {{"width", width / scale}, {"height", height / scale}, {"scale", scale},
        {"orientation", orientationName(orientation)}, {"display", isDisplayOn() ? "on" : "off"}};
    return frame;
}

FrameEncoder::Frame ScreenPublisher::drawScreen()
{
    if (!isDisplayOn()) {
        // A display that is off shows nothing.
        auto dark = makeView(UIScreenBoundsForStatusBarOrientation());
        dark->setBackgroundColor(UIColor::create(0, 0, 0, 1).get());
        return drawView(dark.get());
    }
    FrameEncoder::Frame frame;
    useScreen([&](UIView* screen) { frame = drawView(screen); });
    return frame;
}

ScreenPublisher::ScreenPublisher(EventBoard& board, std::string logPath)
    : m_board(board)
    , m_encoder(board)
    , m_log(std::move(logPath))
{
}

ScreenPublisher::~ScreenPublisher()
{
    // The hook holds this, so it must be gone before the members are.
    RunLoop::main().setAfterTurn(nullptr);
}

void ScreenPublisher::start()
{
    RunLoop::main().setAfterTurn([this] { turnEnded(); });
    drawFrame();
    publishState();
}

void ScreenPublisher::turnEnded()
{
    // One reading serves both limits. A turn that ends 5 ms after the last drawing draws nothing
    // and asks for a wake-up at 16 ms.
    Clock::time_point now = Clock::now();
    if (now - m_lastDrawn >= frameInterval)
        drawFrame();
    else
        wakeUpAt(m_lastDrawn + frameInterval);
    if (now - m_lastState >= stateInterval)
        publishState();
    else
        wakeUpAt(m_lastState + stateInterval);
}

void ScreenPublisher::drawFrame()
{
    // Taken before the drawing, so the interval runs from start to start: a drawing of 10 ms
    // leaves 6 ms to wait.
    m_lastDrawn = Clock::now();
    m_encoder.submit(drawScreen());
    wakeUpForClock();
}

void ScreenPublisher::publishState()
{
    m_lastState = Clock::now();
    m_board.publish("state", script::answerLine(script::stateSnapshot()));
    // The log is read at the pace of the state, at most once per stateInterval.
    m_board.appendLog(m_log.newLines());
}

// The wake-up is a turn of its own, after which what is due is done.
void ScreenPublisher::wakeUpAt(Clock::time_point when)
{
    // An earlier wake-up is enough: the turn it makes ends in turnEnded, which asks again for what
    // is still not due.
    if (m_wakeUp && *m_wakeUp <= when)
        return;
    m_wakeUp = when;
    RunLoop::main().dispatchAfter(std::chrono::duration<double>(when - Clock::now()), [this, when] {
        // An earlier time may have replaced this one. With 100 ms queued and then 16 ms, the
        // callback for 100 ms must not clear a wake-up it does not own.
        if (m_wakeUp == when)
            m_wakeUp.reset();
    });
}

// The status bar shows the time to the minute.
void ScreenPublisher::wakeUpForClock()
{
    // Each frame drawn comes through here, so without the flag every one would queue another
    // callback.
    if (m_clockWakeUpQueued)
        return;
    m_clockWakeUpQueued = true;
    double now = foundation::now() + foundation::referenceDateSince1970;
    // At 125 s since 1970, 5 s into a minute, this waits 55.05 s; the extra 0.05 lands just after
    // the minute has turned.
    double untilMinute = 60 - std::fmod(now, 60) + 0.05;
    // The callback draws nothing itself: the turn it causes ends in turnEnded, and the frame drawn
    // there queues the next minute.
    RunLoop::main().dispatchAfter(foundation::Seconds(untilMinute), [this] { m_clockWakeUpQueued = false; });
}

} // namespace sim::serve
