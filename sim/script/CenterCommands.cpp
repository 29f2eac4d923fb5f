/*
 * Works the Notification Center as a person would, posts bulletins to it, and draws or describes
 * the whole screen. The commands that move the centre first check whether it is pulled down, so
 * that a swipe is not made from the wrong state; choosing a mode needs it down as well. Swipes and
 * taps go through the gestures functions, while a bulletin is sent as a message to the feed
 * object. The two commands that read the screen rely on the rendering functions and turn their
 * result into an answer.
 */
#include "Commands.h"

#include <foundation/NSString.h>
#include <runtime/MessageSend.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "Finger.h"
#include "FingerGestures.h"
#include "HomeScreen.h"
#include "Rendering.h"

namespace sim::script {
namespace {

// A finger pulls the centre down from the top edge of the screen, or pushes
// it up by its grabber, over this much of the screen's height and time.
constexpr double swipeShare = 0.6;
// Together with the share above, a screen 480 points high gets a stroke of 288 points in a quarter
// of a second.
constexpr double swipeSeconds = 0.25;

Answer pull(const Arguments&)
{
    // Tested apart from visibility, so that a home screen without a centre gets its own error.
    auto center = notificationCenterController();
    if (!center)
        return error("this home screen has no Notification Center");
    if (isCenterVisible())
        return error("the Notification Center is already pulled down");
    CGSize screen = finger::screenSize();
    // The stroke starts at y 0, on the very edge, in the middle of the width.
    if (!gestures::swipe({screen.width / 2, 0}, {screen.width / 2, screen.height * swipeShare}, swipeSeconds))
        return error("a finger is already on the screen");
    return ok();
}

Answer dismiss(const Arguments&)
{
    if (!isCenterVisible())
        return error("the Notification Center is not pulled down");
    auto viewController = notificationCenterViewController();
    // The grabber is read from the instance variable by name, so renaming that variable would
    // leave the grabber null here. A missing view controller or a value that is not a view also
    // ends in null.
    Ivar ivar = viewController ? class_getInstanceVariable(viewController->isa(), "_grabberView") : nullptr;
    auto grabber = dynamicDowncast<UIView>(
        RefPtr<NSObject>(ivar ? object_getIvar(viewController.get(), ivar) : nullptr));
    auto reached = gestures::reach(grabber.get(), "the centre's grabber");
    if (!reached.point)
        return error(reached.why);
    CGPoint from = *reached.point;
    // Upwards is towards smaller y: from 470 on a screen 480 points high the stroke ends at 182.
    if (!gestures::swipe(from, {from.x, from.y - finger::screenSize().height * swipeShare}, swipeSeconds))
        return error("a finger is already on the screen");
    return ok();
}

// The mode by its title as the header shows it, or by its position (0 first).
std::optional<size_t> modeIndex(const Arguments& arguments, const std::vector<RefPtr<NSObject>>& list)
{
    // Titles go before positions, so a mode titled "1" is found by its title even if it stands
    // elsewhere in the list. Of two equal titles the first wins.
    for (size_t i = 0; i < list.size(); ++i) {
        if (modeTitle(list[i].get()) == arguments.text(0))
            return i;
    }
    auto index = arguments.index(0);
    if (index && size_t(*index) < list.size())
        return size_t(*index);
    return std::nullopt;
}

// A finger on the mode's segment in the centre's header.
Answer mode(const Arguments& arguments)
{
    if (!isCenterVisible())
        return error("the Notification Center is not pulled down");
    auto list = modes();
    auto segments = modeSegments();
    auto index = modeIndex(arguments, list);
    // Missing segments are answered like an unknown mode, since there is nothing to tap in either
    // case.
    if (!index || !segments) {
        std::string titles;
        for (const auto& mode : list)
            titles += (titles.empty() ? "\"" : ", \"") + modeTitle(mode.get()) + "\"";
        // The empty list is handled apart because size_t has no negatives and 0 - 1 would wrap to
        // a huge number. Three modes give "0 to 2".
        return error("no mode \"" + arguments.text(0) + "\": the modes are " + titles + " (or 0 to "
            + std::to_string(list.size() ? list.size() - 1 : 0) + ")");
    }
    gestures::layOutScreen();
    // The index found among the modes is used for the segments too, so both must be in the same
    // order.
    return okUnless(gestures::tapPart(segments.get(), segments->segmentFrame(*index),
        "the \"" + modeTitle(list[*index].get()) + "\" segment"));
}

// The platform posts a bulletin; every mode that observes the feed takes it.
Answer bulletin(const Arguments& arguments)
{
    if (arguments.text(0).empty())
        return error("a bulletin needs some text");
    // The class is looked up by name at run time, so its absence becomes an error answer.
    Class feedClass = objc_getClass("SBBulletinFeed");
    auto feed = feedClass ? msgSend<RefPtr<NSObject>>(feedClass, "sharedInstance"_sel) : nullptr;
    if (!feed)
        return error("this home screen has no bulletin feed");
    auto posted
        = msgSend<RefPtr<NSObject>>(feed, "publishText:"_sel, NSString::create(arguments.text(0)).get());
    auto identifier = dynamicDowncast<NSString>(msgSend<RefPtr<NSObject>>(posted, "identifier"_sel));
    return {{"ok", true}, {"id", identifier ? identifier->utf8() : std::string()}};
}

Answer screenshot(const Arguments& arguments)
{
    // A relative name is resolved against the simulator's working directory, and the answer
    // carries the full path so that the caller can find the picture.
    std::error_code fileError;
    std::filesystem::path path = std::filesystem::absolute(arguments.text(0), fileError);
    if (fileError || arguments.text(0).empty())
        return error("no file at \"" + arguments.text(0) + "\"");
    Rendering rendering = renderScreen(path.string());
    // When nothing was written, dump holds the reason instead of the view tree.
    if (!rendering.written)
        return error(rendering.dump);
    return {{"ok", true}, {"path", path.string()}};
}

Answer dump(const Arguments&)
{
    Answer lines = Answer::array();
    // The tree arrives as one string and is cut at its line breaks; a break at the very end adds
    // no empty line.
    std::istringstream tree(describeScreen());
    for (std::string line; std::getline(tree, line);)
        lines.push_back(line);
    return {{"views", std::move(lines)}};
}

} // namespace

void addCenterCommands(CommandTable& table)
{
    table.add({"pull", "", "pull the Notification Center down", 0, 0, Effect::Acts, pull});
    table.add({"dismiss", "", "push the Notification Center back up", 0, 0, Effect::Acts, dismiss});
    table.add(
        {"mode", "TITLE|INDEX", "tap a mode's segment in the centre's header", 1, 1, Effect::Acts, mode});
    // Exactly one argument is taken, so a text of several words must reach the table as a single
    // word.
    table.add({"bulletin", "TEXT", "the platform posts a bulletin", 1, 1, Effect::Acts, bulletin});
    table.add({"screenshot", "FILE", "draw the whole screen into a PNG at the device's scale", 1, 1,
        Effect::Reads, screenshot});
    table.add({"dump", "", "the view tree of the whole screen, a line per view", 0, 0, Effect::Reads, dump});
}

} // namespace sim::script
