#include "HomeScreenActions.h"

#include <runtime/MessageSend.h>
#include <uikit/UIApplication.h>

#include "Commands.h"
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
