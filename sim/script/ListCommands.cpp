/*
 * Turns script words into touches on the recent-calls table, its section header and the action
 * sheet shown. The row commands share one path: find the table in view, check the row number
 * against the table's present count, then run the command's own touch on that row. The header
 * commands look their control up again in section 0 on each call. Nothing is kept between
 * commands, so each works on what is on screen at that moment, and a failed lookup becomes an
 * error answer before anything is pressed.
 */
#include "Commands.h"

#include <foundation/NSString.h>
#include <runtime/MessageSend.h>
#include <uikit/UIActionSheet.h>
#include <uikit/UIControl.h>
#include <uikit/UISegmentedControl.h>

#include "HomeScreen.h"

namespace sim::script {
namespace {

// The section header's views, by the tags the plug-in gives them.
constexpr NSInteger filterControlTag = 1;
constexpr NSInteger cancelButtonTag = 4;

// Lays the table out first, so that the header asked for reflects pending changes. The result can
// be nil, which the callers check.
RefPtr<UIView> sectionHeader(UITableView& table)
{
    table.layoutIfNeeded();
    return table.headerViewForSection(0);
}

// A row the table shows, or the reason it does not.
std::optional<RefPtr<NSIndexPath>> rowInTable(
    UITableView& table, const Arguments& arguments, std::string& why)
{
    auto row = arguments.index(0);
    // A table without sections must not be asked about section 0, so it counts as having no rows.
    // With 3 rows, 2 is the last number accepted and 3 is refused.
    NSInteger rows = table.numberOfSections() ? table.numberOfRowsInSection(0) : 0;
    if (!row || *row >= rows) {
        why = "no row \"" + arguments.text(0) + "\": the list has " + std::to_string(rows) + " rows (from 0)";
        return std::nullopt;
    }
    return NSIndexPath::create(*row, 0);
}

// The commands that touch one row of the list.
Answer onRow(const Arguments& arguments, const std::function<Answer(UITableView&, NSIndexPath*)>& touch)
{
    std::string why;
    auto table = recentCallsTableInView(why);
    if (!table)
        return error(why);
    auto indexPath = rowInTable(*table, arguments, why);
    if (!indexPath)
        return error(why);
    // The local reference keeps the index path alive for the length of the call; touch gets a bare
    // pointer.
    return touch(*table, indexPath->get());
}

Answer tap(const Arguments& arguments)
{
    return onRow(arguments, [](UITableView& table, NSIndexPath* row) {
        table.tapRowAtIndexPath(row);
        return ok();
    });
}

Answer detail(const Arguments& arguments)
{
    return onRow(arguments, [](UITableView& table, NSIndexPath* row) {
        table.tapAccessoryButtonForRowAtIndexPath(row);
        return ok();
    });
}

Answer deleteRow(const Arguments& arguments)
{
    return onRow(arguments, [](UITableView& table, NSIndexPath* row) {
        return table.commitDeleteForRowAtIndexPath(row) ? ok() : error("the row offers no Delete button");
    });
}

// A control of the section header that a finger can press; `missing` says
// what is wrong when there is none.
RefPtr<UIControl> headerControl(NSInteger tag, const char* missing, std::string& why)
{
    auto table = recentCallsTableInView(why);
    if (!table)
        return nullptr;
    auto header = sectionHeader(*table);
    // A view with this tag but of another class becomes nil in the downcast, so a missing view, a
    // wrong class and a control that takes no touches all end in the same message.
    auto control = dynamicDowncast<UIControl>(header ? header->viewWithTag(tag) : nullptr);
    if (!control || !control->acceptsTouches()) {
        why = missing;
        return nullptr;
    }
    return control;
}

Answer filter(const Arguments& arguments)
{
    // The position in this list is the segment tapped: "all" gives 0 and "missed" gives 1, so the
    // order must stay that of the control's segments.
    auto segment = arguments.choice(0, {"all", "missed"});
    if (!segment)
        return error("usage: filter all|missed");
    std::string why;
    auto control = dynamicDowncast<UISegmentedControl>(
        headerControl(filterControlTag, "the list's header shows no All/Missed control", why));
    if (!control)
        return error(why);
    control->tapSegmentAtIndex(NSInteger(*segment));
    return ok();
}

Answer cancel(const Arguments&)
{
    std::string why;
    auto button = headerControl(cancelButtonTag, "the Cancel button is not shown", why);
    if (!button)
        return error(why);
    button->touchUpInside();
    return ok();
}

// The platform header's own clear button (a cross, then "Clear").
Answer clear(const Arguments&)
{
    std::string why;
    auto table = recentCallsTableInView(why);
    if (!table)
        return error(why);
    auto header = sectionHeader(*table);
    // The button is reached through the header's instance variable, looked up by name at run time.
    // A header class without that variable gives a nil Ivar, which leads to the error answer
    // below.
    Ivar ivar = header ? class_getInstanceVariable(header->isa(), "_clearButton") : nullptr;
    auto button
        = dynamicDowncast<UIControl>(RefPtr<NSObject>(ivar ? object_getIvar(header.get(), ivar) : nullptr));
    if (!button || !button->acceptsTouches())
        return error("the list's header shows no clear button");
    button->touchUpInside();
    return ok();
}

Answer pressSheetButton(bool destructive)
{
    auto sheets = UIActionSheet::visibleSheets();
    if (sheets.empty())
        return error("no action sheet is shown");
    // With several sheets up, only the last in the list is answered.
    auto& sheet = sheets.back();
    NSInteger index = destructive ? sheet->destructiveButtonIndex() : sheet->cancelButtonIndex();
    if (!sheet->pressButtonAtIndex(index))
        return error(destructive ? "the sheet has no destructive button" : "the sheet has no cancel button");
    return ok();
}

} // namespace

// The two numbers in a row bound its argument count, which is why handlers such as tap read
// argument 0 without checking the count. Effect::Acts makes the script runner settle after the
// command.
void addListCommands(CommandTable& table)
{
    table.add(
        {"filter", "all|missed", "switch the list between all and missed calls", 1, 1, Effect::Acts, filter});
    table.add({"tap", "ROW", "tap a row of the list (0 is the top)", 1, 1, Effect::Acts, tap});
    table.add({"detail", "ROW", "tap a row's detail button", 1, 1, Effect::Acts, detail});
    table.add({"delete", "ROW", "press a row's Delete button", 1, 1, Effect::Acts, deleteRow});
    table.add({"clear", "", "press the list header's clear button", 0, 0, Effect::Acts, clear});
    table.add({"cancel", "", "press the list header's Cancel button", 0, 0, Effect::Acts, cancel});
    table.add({"sheet clear", "", "answer the action sheet with its destructive button", 0, 0, Effect::Acts,
        [](const Arguments&) { return pressSheetButton(true); }});
    table.add({"sheet cancel", "", "answer the action sheet with its cancel button", 0, 0, Effect::Acts,
        [](const Arguments&) { return pressSheetButton(false); }});
}

} // namespace sim::script
