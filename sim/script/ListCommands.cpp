/*
 * Works the recent-calls list as a finger would: each command finds the control on screen and taps
 * or swipes it, and never changes the list's data directly. Row commands go through onRow and
 * header commands start from the same table in view, so they are refused with a reason while the
 * list is not showing. The gesture helpers give back an empty string on success, which okUnless
 * turns into the answer. Nothing scrolls to a row: one that is off screen is an error that names
 * the rows in reach.
 */
#include "Commands.h"

#include <foundation/NSString.h>
#include <runtime/MessageSend.h>
#include <uikit/UIActionSheet.h>
#include <uikit/UIControl.h>
#include <uikit/UISegmentedControl.h>

#include "FingerGestures.h"
#include "HomeScreen.h"

namespace sim::script {
namespace {

// The section header's views, by the tags the plug-in gives them.
constexpr NSInteger filterControlTag = 1;
constexpr NSInteger cancelButtonTag = 4;

RefPtr<UIView> sectionHeader(UITableView& table)
{
    // Pending layout is done first, so that the header asked for matches the table's present
    // content.
    table.layoutIfNeeded();
    return table.headerViewForSection(0);
}

// The rows a finger can see, as "rows 3 to 9 are" says it.
std::string rowsOnScreen(UITableView& table)
{
    std::vector<long> rows;
    auto cells = table.visibleCells();
    for (auto& cell : cells->objects()) {
        auto path = table.indexPathForCell(cell.get());
        // The table may count a cell as visible that a finger cannot reach, so each is checked
        // against the screen too.
        if (path && gestures::isOnScreen(dynamicDowncast<UIView>(cell).get()))
            rows.push_back(long(path->row()));
    }
    if (rows.empty())
        return "no row is";
    // Takes the lowest and highest row, so the order in which the table hands out its cells does
    // not matter.
    auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    return *low == *high ? "only row " + std::to_string(*low) + " is"
                         : "rows " + std::to_string(*low) + " to " + std::to_string(*high) + " are";
}

// A row the table shows, or the reason there is none.
RefPtr<UITableViewCell> rowInTable(UITableView& table, const Arguments& arguments, std::string& why)
{
    auto row = arguments.index(0);
    // A table without sections counts as having no rows, so section 0 is not asked about when it
    // does not exist.
    NSInteger rows = table.numberOfSections() ? table.numberOfRowsInSection(0) : 0;
    // Rows count from 0: with 5 rows, 4 is the last one accepted and 5 is refused. The unreadable
    // word is refused here as well.
    if (!row || *row >= rows) {
        why = "no row \"" + arguments.text(0) + "\": the list has " + std::to_string(rows) + " rows (from 0)";
        return nullptr;
    }
    table.layoutIfNeeded();
    auto cell = table.cellForRowAtIndexPath(NSIndexPath::create(*row, 0).get());
    // A table has no cell for a row scrolled out of sight. With rows 3 to 9 showing, row 12
    // answers "row 12 is not on screen (rows 3 to 9 are)".
    if (!cell || !gestures::isOnScreen(cell.get())) {
        why = "row " + arguments.text(0) + " is not on screen (" + rowsOnScreen(table) + ")";
        return nullptr;
    }
    return cell;
}

// The commands that touch one row of the list.
Answer onRow(const Arguments& arguments,
    const std::function<Answer(UITableView&, UITableViewCell&, const std::string& row)>& touch)
{
    std::string why;
    auto table = recentCallsTableInView(why);
    if (!table)
        return error(why);
    auto cell = rowInTable(*table, arguments, why);
    if (!cell)
        return error(why);
    return touch(*table, *cell, "row " + arguments.text(0));
}

Answer tap(const Arguments& arguments)
{
    return onRow(arguments, [](UITableView&, UITableViewCell& cell, const std::string& row) {
        return okUnless(gestures::tapView(&cell, row));
    });
}

Answer detail(const Arguments& arguments)
{
    return onRow(arguments, [](UITableView&, UITableViewCell& cell, const std::string& row) {
        auto button = cell.accessoryControl();
        // A button can exist yet be out of reach, so it must also accept touches and be placed in
        // a view.
        if (!button || !button->isUserInteractionEnabled() || !button->superview())
            return error(row + " has no detail button");
        return okUnless(gestures::tapView(button.get(), "the detail button of " + row));
    });
}

// A finger swipes the row to the left, as far as a person does to bring out
// its Delete button.
void swipeLeft(UITableViewCell& cell, const std::string& row, std::string& why)
{
    // The swipe starts from a point of the row that a finger can reach; `why` is left alone on
    // success, so the caller must pass it in empty.
    auto reached = gestures::reach(&cell, row);
    if (!reached.point) {
        why = reached.why;
        return;
    }
    CGPoint from = *reached.point;
    // A third of the row's width, but never past x = 1. From x = 160 on a row 320 wide the finger
    // ends near 53; from x = 50 the limit is 49 and it ends at 1.
    CGFloat across = std::min<CGFloat>(from.x - 1, cell.bounds().size.width / 3);
    if (!gestures::swipe(from, {from.x - across, from.y}, 0.25))
        why = "a finger is already on the screen";
}

// In editing mode its delete control and then its Delete button; otherwise a
// swipe brings the Delete button out.
Answer deleteRow(const Arguments& arguments)
{
    return onRow(arguments, [](UITableView& table, UITableViewCell& cell, const std::string& row) {
        std::string why;
        RefPtr<UITableViewCell> touched(&cell);
        // The two ways differ only in how the Delete button is brought out; the check and the
        // final tap below serve both.
        if (table.isEditing()) {
            auto control = cell.editingControl();
            if (!control || !control->superview())
                return error(row + " has no delete control");
            why = gestures::tapView(control.get(), "the delete control of " + row);
        } else
            swipeLeft(cell, row, why);
        if (!why.empty())
            return error(why);
        gestures::passTime(0);
        // The first gesture can succeed without the row offering deletion, so this asks the very
        // cell that was touched before its button is tapped.
        if (!touched->isShowingDeleteConfirmation())
            return error(row + " offers no Delete button");
        return okUnless(
            gestures::tapView(touched->deleteConfirmationButton().get(), "the Delete button of " + row));
    });
}

// A control of the section header; `missing` says what is wrong when there is none.
RefPtr<UIControl> headerControl(NSInteger tag, const char* missing, std::string& why)
{
    auto table = recentCallsTableInView(why);
    if (!table)
        return nullptr;
    auto header = sectionHeader(*table);
    auto control = dynamicDowncast<UIControl>(header ? header->viewWithTag(tag) : nullptr);
    // A control that is hidden, or that has the tag but is not a UIControl, counts as missing.
    if (!control || control->isHidden()) {
        why = missing;
        return nullptr;
    }
    return control;
}

Answer filter(const Arguments& arguments)
{
    // The position among the choices is also the segment's index: "all" is 0 and "missed" is 1, so
    // the two orders must stay the same.
    auto segment = arguments.choice(0, {"all", "missed"});
    if (!segment)
        return error("usage: filter all|missed");
    std::string why;
    auto control = dynamicDowncast<UISegmentedControl>(
        headerControl(filterControlTag, "the list's header shows no All/Missed control", why));
    if (!control)
        return error(why);
    // The segment's frame is measured just below, so the layout has to be up to date first, or the
    // tap could land beside the segment.
    gestures::layOutScreen();
    return okUnless(gestures::tapPart(
        control.get(), control->segmentFrame(NSUInteger(*segment)), "the " + arguments.text(0) + " segment"));
}

Answer cancel(const Arguments&)
{
    std::string why;
    auto button = headerControl(cancelButtonTag, "the Cancel button is not shown", why);
    if (!button)
        return error(why);
    return okUnless(gestures::tapView(button.get(), "the Cancel button"));
}

// The platform header's own clear button (a cross, then "Clear").
Answer clear(const Arguments&)
{
    std::string why;
    auto table = recentCallsTableInView(why);
    if (!table)
        return error(why);
    auto header = sectionHeader(*table);
    // This button is read from the header's instance variable, not found by tag; a header class
    // without that variable gives null and ends in the error below.
    Ivar ivar = header ? class_getInstanceVariable(header->isa(), "_clearButton") : nullptr;
    auto button
        = dynamicDowncast<UIView>(RefPtr<NSObject>(ivar ? object_getIvar(header.get(), ivar) : nullptr));
    if (!button || button->isHidden())
        return error("the list's header shows no clear button");
    // One run is one tap, so going from the cross through to "Clear" takes the command twice.
    return okUnless(gestures::tapView(button.get(), "the clear button"));
}

Answer pressSheetButton(bool destructive)
{
    auto sheets = UIActionSheet::visibleSheets();
    if (sheets.empty())
        return error("no action sheet is shown");
    // With several sheets up, the last in the list is the one answered.
    auto& sheet = sheets.back();
    NSInteger index = destructive ? sheet->destructiveButtonIndex() : sheet->cancelButtonIndex();
    // A negative index is how a sheet says it has no such button, and it must not reach
    // rectForButtonAtIndex.
    if (index < 0)
        return error(destructive ? "the sheet has no destructive button" : "the sheet has no cancel button");
    gestures::layOutScreen();
    return okUnless(gestures::tapPart(sheet.get(), sheet->rectForButtonAtIndex(index),
        destructive ? "the sheet's destructive button" : "the sheet's cancel button"));
}

} // namespace

// The two-word names are looked up before the one-word ones, so "sheet clear" and "sheet cancel"
// do not collide with "clear" and "cancel", which press the header's own buttons.
void addListCommands(CommandTable& table)
{
    table.add(
        {"filter", "all|missed", "switch the list between all and missed calls", 1, 1, Effect::Acts, filter});
    table.add({"tap", "ROW", "tap a row of the list (0 is the top)", 1, 1, Effect::Acts, tap});
    table.add({"detail", "ROW", "tap a row's detail button", 1, 1, Effect::Acts, detail});
    table.add(
        {"delete", "ROW", "bring out a row's Delete button and press it", 1, 1, Effect::Acts, deleteRow});
    table.add({"clear", "", "press the list header's clear button", 0, 0, Effect::Acts, clear});
    table.add({"cancel", "", "press the list header's Cancel button", 0, 0, Effect::Acts, cancel});
    table.add({"sheet clear", "", "answer the action sheet with its destructive button", 0, 0, Effect::Acts,
        [](const Arguments&) { return pressSheetButton(true); }});
    table.add({"sheet cancel", "", "answer the action sheet with its cancel button", 0, 0, Effect::Acts,
        [](const Arguments&) { return pressSheetButton(false); }});
}

} // namespace sim::script
