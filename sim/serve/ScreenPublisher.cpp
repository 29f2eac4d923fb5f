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

struct Picture {
    std::vector<uint8_t> png;
    CGSize size {};
    CGFloat scale {1};
};

bool isDisplayOn()
{
    Class cls = objc_getClass("SpringBoard");
    auto application = cls ? msgSend<RefPtr<NSObject>>(cls, "sharedApplication"_sel) : nullptr;
    return !application || msgSend<bool>(application, "isDisplayOn"_sel);
}

void drawImage(UIView* view, Picture& picture)
{
    auto image = UIViewRenderImage(view);
    if (!image)
        return;
    picture.png = encodeFramePNG(image->CGImage()->surface());
    picture.size = image->size();
    picture.scale = image->scale();
}

Picture drawScreen()
{
    Picture picture;
    if (!isDisplayOn()) {
        // A display that is off shows nothing.
        auto dark = makeView(UIScreenBoundsForStatusBarOrientation());
        dark->setBackgroundColor(UIColor::create(0, 0, 0, 1).get());
        drawImage(dark.get(), picture);
        return picture;
    }
    useScreen([&](UIView* screen) { drawImage(screen, picture); });
    return picture;
}

} // namespace

ScreenPublisher::ScreenPublisher(EventBoard& board, std::string logPath)
    : m_board(board)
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
    publish();
}

void ScreenPublisher::turnEnded()
{
    auto now = std::chrono::steady_clock::now();
    if (now - m_lastDrawn >= frameInterval) {
        publish();
        return;
    }
    if (m_wakeUpQueued)
        return;
    m_wakeUpQueued = true;
    RunLoop::main().dispatchAfter(std::chrono::duration<double>(frameInterval - (now - m_lastDrawn)),
        [this] { m_wakeUpQueued = false; });
}

void ScreenPublisher::publish()
{
    m_lastDrawn = std::chrono::steady_clock::now();
    Picture picture = drawScreen();
    if (!picture.png.empty() && picture.png != m_lastPicture) {
        m_lastPicture = picture.png;
        m_board.keepImage("screen", std::move(picture.png));
        auto orientation = msgSend<NSInteger>(UIApplication::sharedApplication(), "statusBarOrientation"_sel);
        m_board.publish("frame",
            nlohmann::json({{"n", ++m_frames}, {"width", picture.size.width}, {"height", picture.size.height},
                               {"scale", picture.scale}, {"orientation", orientationName(orientation)},
                               {"display", isDisplayOn() ? "on" : "off"}})
                .dump());
    }
    m_board.publish("state", script::answerLine(script::stateSnapshot()));
    m_board.appendLog(m_log.newLines());
    wakeUpForClock();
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
