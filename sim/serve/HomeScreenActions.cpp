/*
 * Requests from the page turn into words for the command table, which the constructor fills, or
 * into direct calls. pointer drives the finger itself and rotate sets the status bar's
 * orientation, while the rest build a word list for run. The home and lock buttons look at the
 * screen's state first and answer ok without a command when there is nothing to do.
 */
#include "HomeScreenActions.h"

#include <runtime/MessageSend.h>
#include <uikit/UIApplication.h>

#include <algorithm>
#include <cmath>

#include "Commands.h"
#include "Finger.h"
#include "HomeScreen.h"

namespace sim::serve {
namespace {

// Turned a quarter to the left each time: the home button goes to the right.
NSInteger nextOrientation(NSInteger orientation)
{
    // Four presses come full circle: portrait, landscape right, upside down, landscape left,
    // portrait. The default covers portrait and also any unlisted value, so the cycle can be
    // entered from anywhere.
    switch (orientation) {
    case UIInterfaceOrientationLandscapeRight:
        return UIInterfaceOrientationPortraitUpsideDown;
    case UIInterfaceOrientationPortraitUpsideDown:
        return UIInterfaceOrientationLandscapeLeft;
    case UIInterfaceOrientationLandscapeLeft:
        return UIInterfaceOrientationPortrait;
    default:
        return UIInterfaceOrientationLandscapeRight;
    }
}

bool isAskingForPasscode()
{
    auto manager = script::lockScreenManager();
    return manager && msgSend<bool>(manager, "_isAskingForPasscode"_sel);
}

} // namespace

HomeScreenActions::HomeScreenActions()
{
    script::addHomeScreenCommands(m_table);
}

Answer HomeScreenActions::run(std::vector<std::string> words)
{
    return m_table.run(words);
}

Answer HomeScreenActions::pointer(const PointerRequest& pointer)
{
    CGSize screen = finger::screenSize();
    // The far limit is half a point inside the edge: on a screen 375 wide, x = 400 becomes 374.5.
    // The inner max keeps that limit from going below 0 on a screen of no size, as clamp needs its
    // bounds in order.
    CGPoint point {std::clamp<CGFloat>(pointer.point.x, 0, std::max<CGFloat>(0, screen.width - 0.5)),
        std::clamp<CGFloat>(pointer.point.y, 0, std::max<CGFloat>(0, screen.height - 0.5))};
    bool done = false;
    switch (pointer.phase) {
    case PointerRequest::Down:
        // A finger left down (a pointer lost on its way up) is lifted first.
        if (finger::isDown())
            finger::up();
        done = finger::down(point);
        break;
    case PointerRequest::Move:
        done = finger::move(point);
        break;
    case PointerRequest::Up:
        // The lift brings its own point, so the finger travels there first; otherwise it would be
        // released wherever the last move left it.
        if (finger::isDown())
            finger::move(point);
        done = finger::up();
        break;
    }
    if (!done)
        return script::error(pointer.phase == PointerRequest::Down ? "the finger cannot come down"
                                                                   : "no finger is on the screen");
    return script::ok();
}

Answer HomeScreenActions::button(const std::string& name)
{
    if (name == "home") {
        // The lock is tested before the centre, so a locked screen never gets a dismiss. While the
        // passcode is being asked for, another press changes nothing and still answers ok.
        if (script::isLocked())
            return isAskingForPasscode() ? script::ok() : run({"unlock"});
        if (script::isCenterVisible())
            return run({"dismiss"});
        return script::ok();
    }
    if (name == "lock")
        return script::isLocked() ? script::ok() : run({"lock"});
    if (name == "display-off")
        return run({"display", "off"});
    if (name == "display-on")
        return run({"display", "on"});
    if (name == "rotate")
        return rotate();
    return script::error("no button \"" + name + "\"");
}

// The centre is laid out for the orientation when it is presented, as the
// stand-in does not turn a shown centre: a shown one is pushed back up first.
Answer HomeScreenActions::rotate()
{
    if (script::isCenterVisible())
        run({"dismiss"});
    auto application = UIApplication::sharedApplication();
    application->setStatusBarOrientation(nextOrientation(application->statusBarOrientation()));
    return script::ok();
}

Answer HomeScreenActions::keypad(const std::string& digits)
{
    return run({"keypad", digits});
}

Answer HomeScreenActions::call(const CallRequest& call)
{
    // Direction and kind become flags by a "--" prefix, so they must be spelled as the command's
    // flags are; "phone" adds no flag. The number stays one word even if it contains spaces.
    std::vector<std::string> words {"call", call.number, "--" + call.direction};
    if (call.kind != "phone")
        words.push_back("--" + call.kind);
    // Tests whether a duration was given, not its value; 30 adds the two words "--duration" and
    // "30".
    if (call.duration)
        words.insert(words.end(), {"--duration", std::to_string(*call.duration)});
    return run(words);
}

nlohmann::json HomeScreenActions::tree()
{
    return run({"tree"})["views"];
}

} // namespace sim::serve
