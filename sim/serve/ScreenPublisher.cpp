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
    Class cls = objc_getClass("SpringBoard");
    auto application = cls ? msgSend<RefPtr<NSObject>>(cls, "sharedApplication"_sel) : nullptr;
    return !application || msgSend<bool>(application, "isDisplayOn"_sel);
}

FrameEncoder::Frame drawView(UIView* view)
{
    FrameEncoder::Frame frame;
    auto image = UIViewRenderImage(view);
    if (!image)
        return frame;
    frame.pixels = framePixels(image->CGImage()->surface());
    auto orientation = msgSend<NSInteger>(UIApplication::sharedApplication(), "statusBarOrientation"_sel);
    frame.description
        = {{"width", image->size().width}, {"height", image->size().height}, {"scale", image->scale()},
            {"orientation", orientationName(orientation)}, {"display", isDisplayOn() ? "on" : "off"}};
    return frame;
}

FrameEncoder::Frame drawScreen()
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

} // namespace

ScreenPublisher::ScreenPublisher(EventBoard& board, std::string logPath)
    : m_board(board)
    , m_encoder(board)
    , m_log(std::move(logPath))
{
}

ScreenPublisher::~ScreenPublisher()
{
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
    m_lastDrawn = Clock::now();
    m_encoder.submit(drawScreen());
    wakeUpForClock();
}

void ScreenPublisher::publishState()
{
    m_lastState = Clock::now();
    m_board.publish("state", script::answerLine(script::stateSnapshot()));
    m_board.appendLog(m_log.newLines());
}

// The wake-up is a turn of its own, after which what is due is done.
void ScreenPublisher::wakeUpAt(Clock::time_point when)
{
    if (m_wakeUp && *m_wakeUp <= when)
        return;
    m_wakeUp = when;
    RunLoop::main().dispatchAfter(std::chrono::duration<double>(when - Clock::now()), [this, when] {
        if (m_wakeUp == when)
            m_wakeUp.reset();
    });
}

// The status bar shows the time to the minute.
void ScreenPublisher::wakeUpForClock()
{
    if (m_clockWakeUpQueued)
        return;
    m_clockWakeUpQueued = true;
    double now = foundation::now() + foundation::referenceDateSince1970;
    double untilMinute = 60 - std::fmod(now, 60) + 0.05;
    RunLoop::main().dispatchAfter(foundation::Seconds(untilMinute), [this] { m_clockWakeUpQueued = false; });
}

} // namespace sim::serve
