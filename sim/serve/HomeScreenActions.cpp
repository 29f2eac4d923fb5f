#include "HomeScreenActions.h"

#include <runtime/MessageSend.h>
#include <uikit/UIApplication.h>

#include <algorithm>
#include <cmath>

#include "Commands.h"
#include "Finger.h"
#include "HomeScreen.h"
#include "Rendering.h"
#include "ViewTree.h"

namespace sim::serve {
namespace {

constexpr double longestCall = 86400;

// Turned a quarter to the left each time: the home button goes to the right.
NSInteger nextOrientation(NSInteger orientation)
{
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

std::optional<PointerRequest> parsePointerRequest(const nlohmann::json& body)
{
    if (!body.is_object() || !body.contains("phase") || !body["phase"].is_string())
        return std::nullopt;
    static const std::pair<const char*, PointerRequest::Phase> phases[] {{"down", PointerRequest::Down},
        {"move", PointerRequest::Move}, {"up", PointerRequest::Up}, {"cancel", PointerRequest::Up}};
    auto phase = std::find_if(std::begin(phases), std::end(phases),
        [&](auto& known) { return body["phase"] == known.first; });
    auto coordinate = [&](const char* key) -> std::optional<CGFloat> {
        if (!body.contains(key) || !body[key].is_number())
            return std::nullopt;
        double value = body[key].get<double>();
        return std::isfinite(value) ? std::optional<CGFloat>(value) : std::nullopt;
    };
    auto x = coordinate("x");
    auto y = coordinate("y");
    if (phase == std::end(phases) || !x || !y)
        return std::nullopt;
    return PointerRequest {phase->second, {*x, *y}};
}

std::optional<CallRequest> parseCallRequest(const nlohmann::json& body)
{
    if (!body.is_object() || !body.contains("number") || !body["number"].is_string())
        return std::nullopt;
    CallRequest call;
    call.number = body["number"].get<std::string>();
    if (call.number.empty() || call.number.size() > 256)
        return std::nullopt;
    auto text = [&](const char* key, std::string& into, std::initializer_list<const char*> choices) {
        if (!body.contains(key))
            return true;
        if (!body[key].is_string())
            return false;
        into = body[key].get<std::string>();
        return std::find(choices.begin(), choices.end(), into) != choices.end();
    };
    if (!text("direction", call.direction, {"incoming", "outgoing", "missed"})
        || !text("kind", call.kind, {"phone", "facetime-video", "facetime-audio"}))
        return std::nullopt;
    if (body.contains("duration") && !body["duration"].is_null()) {
        if (!body["duration"].is_number())
            return std::nullopt;
        double seconds = body["duration"].get<double>();
        if (!(seconds >= 0 && seconds <= longestCall))
            return std::nullopt;
        call.duration = seconds;
    }
    return call;
}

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
    std::vector<std::string> words {"call", call.number, "--" + call.direction};
    if (call.kind != "phone")
        words.push_back("--" + call.kind);
    if (call.duration)
        words.insert(words.end(), {"--duration", std::to_string(*call.duration)});
    return run(words);
}

nlohmann::json HomeScreenActions::tree()
{
    nlohmann::json tree;
    useScreen([&](UIView* screen) { tree = viewTree(screen); });
    return tree;
}

} // namespace sim::serve
