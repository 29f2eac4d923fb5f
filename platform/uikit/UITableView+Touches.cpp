/*
 * Turns touches and pans on a table into highlighting, selection and deletion of rows. A tap runs
 * from touchesBegan, which remembers and highlights the row, to touchesEnded, which hands it to
 * selectRowByUser if the finger is still on it. A leftward swipe or a cell's editing control puts
 * one row into delete confirmation, and that row's Delete button asks the data source to commit.
 * Rows are carried as section-and-row keys and become index paths for the delegate and data
 * source.
 */
#include "UITableView+Touches.h"

#include <runtime/MainThread.h>

#include "UITouch.h"

namespace {

RefPtr<NSIndexPath> pathOf(UITableView::RowKey key)
{
    // A key holds the section first, while NSIndexPath::create takes the row first.
    return NSIndexPath::create(key.second, key.first);
}

bool responds(const RefPtr<NSObject>& object, SEL selector)
{
    return respondsToSelector(object.get(), selector);
}

// How far left a finger must swipe across a row to show its Delete button.
constexpr CGFloat swipeToDeleteDistance = 30;

} // namespace

std::optional<UITableView::RowKey> UITableView::rowAt(CGPoint point) const
{
    for (size_t section = 0; section < m_geometry.size(); ++section) {
        auto& geometry = m_geometry[section];
        // The bottom edge is exclusive, so a point on the boundary is not claimed by the section
        // above it. A point over no section's rows gives no row; x is not considered.
        if (geometry.rows == 0 || point.y < geometry.rowsTop() || point.y >= geometry.end())
            continue;
        return RowKey {NSInteger(section), NSInteger(geometry.firstRowEndingBelow(point.y))};
    }
    return std::nullopt;
}

RefPtr<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point)
{
    // rowAt reads m_geometry, so the table is loaded first. The x test is made here because rowAt
    // looks at y alone.
    ensureLoaded();
    auto row = point.x >= 0 && point.x < bounds().size.width ? rowAt(point) : std::nullopt;
    return row ? pathOf(*row) : nullptr;
}

std::optional<UITableView::RowKey> UITableView::rowOfCell(const UITableViewCell* cell) const
{
    // Searches the visible cells by identity; a cell that is not among them has no row.
    for (auto& [key, visible] : m_visibleCells) {
        if (visible.get() == cell)
            return key;
    }
    return std::nullopt;
}

void UITableView::highlightTouchedRow(bool highlighted)
{
    if (!m_touchedRow)
        return;
    if (auto found = m_visibleCells.find(*m_touchedRow); found != m_visibleCells.end()) {
        // Held by its own reference while the message runs, in case the cell leaves the map
        // meanwhile.
        RefPtr<UITableViewCell> cell = found->second;
        msgSend(cell, "setHighlighted:animated:"_sel, highlighted, false);
    }
    // Removing the highlight also forgets the row, even when its cell is no longer visible, so
    // callers that still need the row copy it first.
    if (!highlighted)
        m_touchedRow.reset();
}

void UITableView::touchesBegan(NSObject* touches, NSObject*)
{
    rt::assertIsMainThread();
    auto touch = UITouchAnyOf(touches);
    if (!touch)
        return;
    // While a Delete button shows, a touch that reaches the table only dismisses it, and the flag
    // makes touchesEnded ignore the same touch.
    if (m_deleteConfirmationRow) {
        m_touchEndsConfirmation = true;
        setDeleteConfirmationRow(std::nullopt);
        return;
    }
    if (!m_allowsSelection || (m_editing && !m_allowsSelectionDuringEditing))
        return;
    auto row = rowAt(touch->locationInView(this));
    if (!row)
        return;
    auto delegate = this->delegate();
    RefPtr<NSIndexPath> path = pathOf(*row);
    // A delegate without this method allows the highlight. A refusal leaves m_touchedRow empty, so
    // the row is not selected at touch-up either.
    if (responds(delegate, "tableView:shouldHighlightRowAtIndexPath:"_sel)
        && !msgSend<bool>(delegate, "tableView:shouldHighlightRowAtIndexPath:"_sel, self(), path.get()))
        return;
    // Set first, as highlightTouchedRow acts on m_touchedRow.
    m_touchedRow = row;
    highlightTouchedRow(true);
}

void UITableView::touchesMoved(NSObject* touches, NSObject*)
{
    auto touch = UITouchAnyOf(touches);
    // Leaving the row gives it up for the rest of the touch: sliding back neither highlights nor
    // selects it.
    if (touch && m_touchedRow && rowAt(touch->locationInView(this)) != m_touchedRow)
        highlightTouchedRow(false);
}

void UITableView::touchesEnded(NSObject* touches, NSObject*)
{
    rt::assertIsMainThread();
    auto touch = UITouchAnyOf(touches);
    // The exchange stands first so that the flag is cleared whichever condition ends the method.
    if (std::exchange(m_touchEndsConfirmation, false) || !touch || !m_touchedRow)
        return;
    // Copied because removing the highlight clears m_touchedRow.
    RowKey row = *m_touchedRow;
    highlightTouchedRow(false);
    if (rowAt(touch->locationInView(this)) == row)
        selectRowByUser(row);
}

void UITableView::touchesCancelled(NSObject*, NSObject*)
{
    // Clears both pieces of touch state, so a touch taken over by a drag selects nothing.
    m_touchEndsConfirmation = false;
    highlightTouchedRow(false);
}

void UITableView::selectRowByUser(RowKey key)
{
    if (!isValid(key))
        return;
    RefPtr<UITableView> protect(this);
    auto delegate = this->delegate();
    RefPtr<NSIndexPath> path = pathOf(key);
    // The delegate may answer with another row, which is then selected instead, or with null to
    // refuse. Its path is checked again, as it may lie outside the table.
    if (responds(delegate, "tableView:willSelectRowAtIndexPath:"_sel)) {
        path = dynamicDowncast<NSIndexPath>(msgSend<RefPtr<NSObject>>(
            delegate, "tableView:willSelectRowAtIndexPath:"_sel, self(), path.get()));
        if (!path || !isValid({path->section(), path->row()}))
            return;
    }
    RowKey chosen {path->section(), path->row()};
    // Tapping the selected row again skips the deselection but still sends didSelect. Otherwise
    // didDeselect for the old row comes before didSelect for the new one.
    if (m_selected && *m_selected != chosen) {
        auto previous = pathOf(*m_selected);
        deselectRowAtIndexPathAnimated(previous.get(), false);
        if (responds(delegate, "tableView:didDeselectRowAtIndexPath:"_sel))
            msgSend(delegate, "tableView:didDeselectRowAtIndexPath:"_sel, self(), previous.get());
    }
    selectRowAtIndexPathAnimatedScrollPosition(path.get(), false, 0);
    if (responds(delegate, "tableView:didSelectRowAtIndexPath:"_sel))
        msgSend(delegate, "tableView:didSelectRowAtIndexPath:"_sel, self(), path.get());
}

void UITableView::cellAccessoryButtonTapped(UITableViewCell* cell)
{
    auto row = rowOfCell(cell);
    auto delegate = this->delegate();
    if (row && responds(delegate, "tableView:accessoryButtonTappedForRowWithIndexPath:"_sel))
        msgSend(
            delegate, "tableView:accessoryButtonTappedForRowWithIndexPath:"_sel, self(), pathOf(*row).get());
}

void UITableView::setDeleteConfirmationRow(std::optional<RowKey> row)
{
    if (row == m_deleteConfirmationRow)
        return;
    // Tells every visible cell, so at most one shows the button. With no row given no key matches,
    // and all of them hide it.
    for (auto& [key, cell] : m_visibleCells)
        cell->setShowingDeleteConfirmation(key == row);
    m_deleteConfirmationRow = row;
}

void UITableView::cellEditingControlTapped(UITableViewCell* cell)
{
    auto row = rowOfCell(cell);
    if (!row || editingStyleForRow(*row) != UITableViewCellEditingStyleDelete)
        return;
    // A second tap on the same row's control takes the confirmation back.
    setDeleteConfirmationRow(m_deleteConfirmationRow == row ? std::nullopt : row);
}

void UITableView::cellDeleteConfirmationButtonTapped(UITableViewCell* cell)
{
    rt::assertIsMainThread();
    auto row = rowOfCell(cell);
    auto source = m_dataSource.get();
    // The button counts only for the row now being confirmed.
    if (!row || row != m_deleteConfirmationRow)
        return;
    // Hidden before the commit, during which the data source may change the rows.
    setDeleteConfirmationRow(std::nullopt);
    if (editingStyleForRow(*row) != UITableViewCellEditingStyleDelete
        || !responds(source, "tableView:commitEditingStyle:forRowAtIndexPath:"_sel))
        return;
    RefPtr<UITableView> protect(this);
    msgSend(source, "tableView:commitEditingStyle:forRowAtIndexPath:"_sel, self(),
        NSInteger(UITableViewCellEditingStyleDelete), pathOf(*row).get());
}

bool UITableView::canSwipeToDelete(RowKey row)
{
    // Without a commit method in the data source the Delete button could do nothing, so the swipe
    // is not offered.
    return !m_editing && editingStyleForRow(row) == UITableViewCellEditingStyleDelete
        && responds(m_dataSource.get(), "tableView:commitEditingStyle:forRowAtIndexPath:"_sel);
}

bool UITableView::gestureRecognizerShouldBegin(NSObject* recognizer) const
{
    // The scroll view refuses its pan when the content fits or scrolling is off. Outside editing
    // the table lets it begin anyway, since a row can still be swiped.
    if (msgSendSuper<bool>(
            this, UIScrollView::classObject(), "gestureRecognizerShouldBegin:"_sel, recognizer))
        return true;
    return recognizer == panGestureRecognizer().get() && !m_editing;
}

// A pan that starts sideways to the left over a row that can be deleted
// swipes it instead of scrolling.
void UITableView::handlePan(NSObject* object)
{
    auto pan = panGestureRecognizer();
    CGPoint moved = pan->translationInView(this);
    if (pan->state() == UIGestureRecognizerStateBegan) {
        m_swipedRow.reset();
        CGPoint at = pan->locationInView(this);
        // Taking the translation away gives the point where the finger came down: at (200, 310)
        // after moving (-12, 4) it is (212, 306).
        auto row = rowAt({at.x - moved.x, at.y - moved.y});
        // The movement must be more sideways than vertical: (-12, 4) swipes, (-5, -9) scrolls.
        if (moved.x < 0 && std::abs(moved.x) > std::abs(moved.y) && row && canSwipeToDelete(*row)) {
            m_swipedRow = row;
            setDeleteConfirmationRow(std::nullopt);
            return;
        }
    }
    // The choice made at the beginning holds for the whole pan, so the scroll view sees all of it
    // or none.
    if (!m_swipedRow) {
        msgSendSuper(this, UIScrollView::classObject(), "handlePan:"_sel, object);
        return;
    }
    // The finger must lift at least 30 points to the left; a cancelled pan shows nothing. The row
    // is checked again because the data may have changed during the swipe.
    if (pan->state() == UIGestureRecognizerStateEnded && moved.x <= -swipeToDeleteDistance
        && isValid(*m_swipedRow))
        setDeleteConfirmationRow(m_swipedRow);
    if (pan->state() == UIGestureRecognizerStateEnded || pan->state() == UIGestureRecognizerStateCancelled)
        m_swipedRow.reset();
}
