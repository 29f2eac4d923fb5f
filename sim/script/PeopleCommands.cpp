/*
 * Plays a finger on the recent-calls list and taps people in its favourites row. drag and release
 * work on one shared finger: drag leaves it down, a further drag carries the same touch on, and
 * release lifts it. person needs the row in view, which a drag downwards brings about, and then
 * taps either the person or one of the person's action buttons. Helpers hand back a reason in
 * words when they fail, and the handlers turn it into an error answer.
 */
#include "Commands.h"

#include <foundation/NSArray.h>
#include <foundation/NSString.h>
#include <runtime/MessageSend.h>

#include <algorithm>
#include <cmath>

#include <uikit/UIPanGestureRecognizer.h>

#include "Finger.h"
#include "FingerGestures.h"
#include "HomeScreen.h"

namespace sim::script {
namespace {

// A finger moves this far between two touches the screen reports.
constexpr double dragStep = 10;

Answer fingerAt(const UITableView& table)
{
    // A spring-back that ends at the top ends at -0, which reads as 0.
    double offset = table.contentOffset().y + 0.0;
    return {{"ok", true}, {"offset", offset}, {"dragging", table.isDragging()}};
}

// The finger goes down on the list (unless it is already there) and moves
// DY points, down for a positive DY, a step each sixtieth of a second; it
// stays on the glass at the screen's edge.
Answer drag(const Arguments& arguments)
{
    auto distance = arguments.number(0);
    // The first test asks only whether a number was given. A distance of 0 is accepted: it puts
    // the finger down and moves it nowhere.
    if (!distance || std::abs(*distance) > 10000)
        return error("drag takes the points to move the finger by, down positive (at most 10000)");
    std::string why;
    auto table = recentCallsTableInView(why);
    if (!table)
        return error(why);
    // A finger that is already down stays where the last drag left it, so several drags in a row
    // make one long gesture.
    if (!finger::isDown()) {
        auto reached = gestures::reach(table.get(), "the list");
        if (!reached.point)
            return error(reached.why);
        finger::down(*reached.point);
    }
    CGFloat bottom = finger::screenSize().height - 1;
    // A distance of -25 goes out as -10, -10 and -5. The last step equals what is left, so the
    // remainder reaches exactly 0, fractions included. It shrinks even when the edge holds the
    // finger back, so the loop still ends there, and it also ends if the finger is lifted during a
    // move.
    for (double left = *distance; left != 0 && finger::isDown();) {
        double step = std::clamp(left, -dragStep, dragStep);
        CGPoint at = finger::location();
        gestures::moveTo({at.x, std::clamp<CGFloat>(at.y + step, 0, bottom)}, gestures::stepSeconds);
        left -= step;
    }
    // A move within the recognizer's hysteresis need not start a scroll, so only a longer one that
    // leaves the list still counts as a failure.
    if (!table->isDragging() && std::abs(*distance) > UIPanGestureRecognizer::hysteresis)
        return error("the list does not scroll");
    return fingerAt(*table);
}

Answer release(const Arguments&)
{
    std::string why;
    auto table = recentCallsTableInView(why);
    if (!table)
        return error(why);
    if (!finger::isDown())
        return error("no finger is on the list");
    finger::up();
    return fingerAt(*table);
}

// The row as a finger finds it: some of it in view.
RefPtr<UIView> rowInView(std::string& why)
{
    // Called only for its check and its reason; the table itself is not needed here.
    if (!recentCallsTableInView(why))
        return nullptr;
    auto row = favoritesRow();
    if (!row || !row->superview()) {
        why = "the recent-calls list has no favourites row";
        return nullptr;
    }
    CGRect frame = row->frame();
    // The frame is in the superview's coordinates, where 0 is the top edge. A row 162 high at y
    // -162 ends at 0 and is out of view; at y -100 its lower 62 points can be touched.
    if (frame.origin.y + frame.size.height <= 0) {
        why = "the favourites row is not pulled into view (drag the list down)";
        return nullptr;
    }
    return row;
}

std::vector<RefPtr<NSObject>> peopleOf(const UIView& row)
{
    // An answer that is not an array gives an empty list, so person then refuses whatever index it
    // was given.
    auto people = dynamicDowncast<NSArray>(msgSend<RefPtr<NSObject>>(&row, "_displayedPeople"_sel));
    if (!people)
        return {};
    return {people->objects().begin(), people->objects().end()};
}

std::string joined(const NSArray* words)
{
    std::string text;
    for (const auto& word : words ? words->objects() : NSArray::Objects {}) {
        auto string = dynamicDowncast<NSString>(word);
        text += (text.empty() ? "" : ", ") + (string ? string->utf8() : std::string());
    }
    return text;
}

Answer person(const Arguments& arguments)
{
    std::string why;
    auto row = rowInView(why);
    if (!row)
        return error(why);
    auto people = peopleOf(*row);
    auto index = arguments.index(0);
    if (!index || size_t(*index) >= people.size())
        return error("no person \"" + arguments.text(0) + "\": the row has " + std::to_string(people.size())
            + " people (from 0)");
    // The column is looked up at the moment of the tap. An empty result means that the tap went
    // through; other text is the reason it did not.
    auto tapPerson = [&] {
        auto column = msgSend<RefPtr<UIView>>(row, "_viewForPersonAtIndex:"_sel, NSUInteger(*index));
        return gestures::tapView(column.get(), "person " + arguments.text(0));
    };
    if (arguments.count() == 1) {
        if (std::string failed = tapPerson(); !failed.empty())
            return error(failed);
        // Read after the tap, since tapping a person who was already expanded collapses them and
        // answers false.
        return {{"ok", true}, {"expanded", msgSend<NSInteger>(row, "_expandedPersonIndex"_sel) == *index}};
    }
    // The person's actions show once the person is expanded: tap them first.
    if (msgSend<NSInteger>(row, "_expandedPersonIndex"_sel) != *index) {
        if (std::string failed = tapPerson(); !failed.empty())
            return error(failed);
        gestures::passTime(0);
    }
    auto action = NSString::create(arguments.text(1));
    auto button = msgSend<RefPtr<UIView>>(row, "_buttonForAction:"_sel, static_cast<NSObject*>(action.get()));
    if (!button) {
        auto actions
            = dynamicDowncast<NSArray>(msgSend<RefPtr<NSObject>>(people[size_t(*index)], "actionNames"_sel));
        return error("person " + arguments.text(0) + " has no action \"" + arguments.text(1)
            + "\": the actions are " + joined(actions.get()));
    }
    return okUnless(gestures::tapView(
        button.get(), "the " + arguments.text(1) + " button of person " + arguments.text(0)));
}

} // namespace

void addPeopleCommands(CommandTable& table)
{
    table.add(
        {"drag", "DY", "put a finger on the list (if none is there) and move it DY points, down positive", 1,
            1, Effect::Acts, drag});
    table.add({"release", "", "lift the finger from the list", 0, 0, Effect::Acts, release});
    table.add({"person", "INDEX [call|message|facetime|facetime-audio]",
        "tap a person of the favourites row (expands or collapses them), or one of their actions", 1, 2,
        Effect::Acts, person});
}

} // namespace sim::script
