#pragma once

// A test's finger: a window to show views in, and taps, drags and presses
// through the screen's digitizer on the test's virtual clock, so that a test
// touches what a person could and nothing else. Each gesture lets the run
// loop run what it queued.

#include <foundation/RunLoop.h>
#include <runtime/MessageSend.h>
#include <uikit/UIActionSheet.h>
#include <uikit/UIApplication.h>
#include <uikit/UIDigitizer.h>
#include <uikit/UISegmentedControl.h>
#include <uikit/UITableView.h>
#include <uikit/UIWindow.h>

#include <algorithm>
#include <chrono>

namespace touches {

inline constexpr std::chrono::milliseconds tapTime {100};
inline constexpr double stepSeconds = 1.0 / 60;

// A shown window of the screen's size (held as it is) with the view in it,
// at its frame; the window shows for as long as the caller keeps it.
inline RefPtr<UIWindow> showOnScreen(UIView* view, CGFloat level = UIWindowLevelNormal)
{
    auto window = makeView<UIWindow>(UIScreenBoundsForStatusBarOrientation());
    window->setWindowLevel(level);
    if (view)
        window->addSubview(view);
    msgSend(window, "makeKeyAndVisible"_sel);
    return window;
}

// As the platform lays the screen out by the end of every turn of the run loop.
inline void layOutScreen()
{
    for (auto& window : UIApplication::sharedApplication()->shownWindows())
        msgSend(window, "layoutIfNeeded"_sel);
}

// Where the view is on the screen once laid out.
inline CGPoint middleOf(UIView* view)
{
    layOutScreen();
    CGRect onScreen = view->convertRectToView(view->bounds(), nullptr);
    return {CGRectGetMidX(onScreen), CGRectGetMidY(onScreen)};
}

// Whether a finger at the point would touch the view (or something in it).
inline bool reaches(CGPoint point, UIView* view)
{
    auto hit = UIDigitizer::hitTest(point);
    return hit.view && hit.view->isDescendantOfView(view);
}

inline void wait(double seconds)
{
    RunLoop::main().runUntilIdle();
    RunLoop::main().advanceClock(RunLoop::Seconds(seconds));
}

inline void tapAt(CGPoint point)
{
    UIDigitizer::fingerDown(point);
    wait(std::chrono::duration<double>(tapTime).count());
    UIDigitizer::fingerUp();
    RunLoop::main().runUntilIdle();
}

// A tap quicker than a turn of the run loop: nothing that is queued runs
// while the finger is down or after it lifts (the caller sees the state the
// tap itself left, before the work it queued).
inline bool tapNow(UIView* view)
{
    CGPoint point = middleOf(view);
    bool reached = reaches(point, view);
    UIDigitizer::fingerDown(point);
    UIDigitizer::fingerUp();
    return reached;
}

inline bool tapSheetButtonNow(UIActionSheet* sheet, NSInteger index)
{
    layOutScreen();
    CGRect part = sheet->convertRectToView(sheet->rectForButtonAtIndex(index), nullptr);
    CGPoint point {CGRectGetMidX(part), CGRectGetMidY(part)};
    bool reached = reaches(point, sheet);
    UIDigitizer::fingerDown(point);
    UIDigitizer::fingerUp();
    return reached;
}

// A tap in the middle of the view; NO, after the tap, when the finger met
// something else there.
inline bool tap(UIView* view)
{
    CGPoint point = middleOf(view);
    bool reached = reaches(point, view);
    tapAt(point);
    return reached;
}

// A finger that is down moves to the point in steps of a sixtieth of a second.
inline void moveTo(CGPoint from, CGPoint to, int steps)
{
    for (int step = 1; step <= steps; ++step) {
        wait(stepSeconds);
        double along = double(step) / steps;
        UIDigitizer::fingerMove({from.x + (to.x - from.x) * along, from.y + (to.y - from.y) * along});
    }
    RunLoop::main().runUntilIdle();
}

inline void swipe(CGPoint from, CGPoint to, int steps = 15)
{
    UIDigitizer::fingerDown(from);
    moveTo(from, to, steps);
    UIDigitizer::fingerUp();
    RunLoop::main().runUntilIdle();
}

// The middle of a part of the view, in its bounds, on the screen.
inline CGPoint middleOf(UIView* view, CGRect part)
{
    layOutScreen();
    CGRect onScreen = view->convertRectToView(part, nullptr);
    return {CGRectGetMidX(onScreen), CGRectGetMidY(onScreen)};
}

// A tap on a part of the view, the part read once the screen is laid out.
template <typename Part> inline bool tapPart(UIView* view, Part part)
{
    layOutScreen();
    CGPoint point = middleOf(view, part());
    bool reached = reaches(point, view);
    tapAt(point);
    return reached;
}

inline bool tapSegment(UISegmentedControl* control, NSUInteger index)
{
    return tapPart(control, [&] { return control->segmentFrame(index); });
}

inline bool tapSheetButton(UIActionSheet* sheet, NSInteger index)
{
    return tapPart(sheet, [&] { return sheet->rectForButtonAtIndex(index); });
}

// The row's cell as the table shows it now; nil when the row is not in view.
inline RefPtr<UITableViewCell> cellOfRow(UITableView* table, NSInteger row, NSInteger section = 0)
{
    table->layoutIfNeeded();
    return table->cellForRowAtIndexPath(NSIndexPath::create(row, section).get());
}

inline bool tapRow(UITableView* table, NSInteger row)
{
    auto cell = cellOfRow(table, row);
    return cell && tap(cell.get());
}

inline bool tapDetailButton(UITableView* table, NSInteger row)
{
    auto cell = cellOfRow(table, row);
    return cell && cell->accessoryControl() && tap(cell->accessoryControl().get());
}

// The row's Delete button brought out (its delete control in editing mode, a
// swipe to the left otherwise) and pressed; NO when the row offers none.
inline bool deleteRow(UITableView* table, NSInteger row)
{
    auto cell = cellOfRow(table, row);
    if (!cell)
        return false;
    if (table->isEditing()) {
        if (!cell->editingControl() || !tap(cell->editingControl().get()))
            return false;
    } else {
        CGPoint middle = middleOf(cell.get());
        swipe(middle, {middle.x - 100, middle.y});
    }
    if (!cell->isShowingDeleteConfirmation())
        return false;
    table->layoutIfNeeded();
    return tap(cell->deleteConfirmationButton().get());
}

// A finger drags the scroll view above the view until the view lies within
// it, resting before it lifts so the content does not fly on.
inline void bringIntoView(UIView* view)
{
    for (RefPtr<UIView> above = view->superview(); above; above = above->superview()) {
        auto scroll = dynamicDowncast<UIScrollView>(above);
        if (!scroll)
            continue;
        layOutScreen();
        CGRect rect = view->convertRectToView(view->bounds(), scroll.get());
        CGRect shown = scroll->bounds();
        CGFloat delta = std::max<CGFloat>(0, CGRectGetMaxY(rect) - CGRectGetMaxY(shown));
        if (delta == 0)
            continue;
        // Far enough to be a drag, not a tap, whatever little is missing.
        delta = std::max<CGFloat>(delta, 2 * UIPanGestureRecognizer::hysteresis);
        CGPoint from = middleOf(scroll.get());
        UIDigitizer::fingerDown(from);
        moveTo(from, {from.x, from.y - delta}, 20);
        wait(0.2);
        UIDigitizer::fingerUp();
        wait(UIScrollView::springBackDuration);
    }
}

} // namespace touches
