/*
 * Gathers row insertions, deletions and reloads into one pending batch and applies them to the
 * table when the outermost batch closes. Applying asks the data source for its new counts, checks
 * them against the recorded changes, then carries visible cells and the selection over to their
 * new index paths before geometry and layout are redone. The counts stored at the last load or
 * batch serve as the state before, so the data source must already hold its new content when the
 * batch closes.
 */
#include "UITableView+Updates.h"

#include <runtime/Log.h>
#include <runtime/MainThread.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "UITableView.h"
#include "UIViewAnimation.h"

// Callers rely on this not returning: applyUpdates goes on to index its vectors with values that a
// failed check has just shown to be out of range.
void UITableViewRaiseInconsistency(const std::string& reason)
{
    rt::logLine("*** Assertion failure in -[UITableView endUpdates]");
    rt::logLine("*** Terminating app due to uncaught exception 'NSInternalInconsistencyException', reason: '"
        + reason + "'");
    std::abort();
}

namespace {

std::string text(NSInteger value)
{
    return std::to_string(value);
}

} // namespace

// Loads the table first if need be, so that the stored row counts exist as the state before the
// batch. Calls nest; the depth counts the open batches.
void UITableView::beginUpdates()
{
    rt::assertIsMainThread();
    ensureLoaded();
    ++m_updateDepth;
}

// Only the call that brings the depth back to zero applies the changes, and a call with no open
// batch does nothing. The pending changes are moved out first, so the next batch starts empty.
void UITableView::endUpdates()
{
    rt::assertIsMainThread();
    if (!m_updateDepth || --m_updateDepth)
        return;
    applyUpdates(std::exchange(m_pending, {}));
}

// Outside a batch this opens and closes one around the change, so the counts are asked for and
// checked before it returns. Anything but an array is ignored without opening a batch, and array
// elements that are not index paths are skipped.
void UITableView::recordRows(NSObject* indexPaths, NSInteger animation, std::vector<RowChange>& into)
{
    auto* paths = dynamicDowncast<NSArray>(indexPaths);
    if (!paths)
        return;
    bool own = !m_updateDepth;
    if (own)
        beginUpdates();
    for (auto& object : *paths) {
        if (auto* path = dynamicDowncast<NSIndexPath>(object.get()))
            into.push_back({{path->section(), path->row()}, animation});
    }
    if (own)
        endUpdates();
}

void UITableView::insertRowsAtIndexPathsWithRowAnimation(NSObject* indexPaths, NSInteger animation)
{
    recordRows(indexPaths, animation, m_pending.inserted);
}

void UITableView::deleteRowsAtIndexPathsWithRowAnimation(NSObject* indexPaths, NSInteger animation)
{
    recordRows(indexPaths, animation, m_pending.deleted);
}

void UITableView::reloadRowsAtIndexPathsWithRowAnimation(NSObject* indexPaths, NSInteger animation)
{
    recordRows(indexPaths, animation, m_pending.reloaded);
}

// Any animation other than none becomes a fade. The cell has already left the visible cells but
// stays in the view tree until the fade completes; then its alpha is put back to 1, since the pool
// hands it out again for another row. The block keeps the table alive until then.
void UITableView::removeDeletedCell(RefPtr<UITableViewCell> cell, NSInteger animation)
{
    if (animation == UITableViewRowAnimationNone) {
        enqueueCell(std::move(cell));
        return;
    }
    RefPtr<UITableView> protect(this);
    UIViewAnimate(
        rowAnimationDuration, [cell] { msgSend(cell, "setAlpha:"_sel, 0.0); },
        [protect, cell](bool) {
            msgSend(cell, "setAlpha:"_sel, 1.0);
            protect->enqueueCell(cell);
        });
}

void UITableView::applyUpdates(Update update)
{
    const std::vector<NSInteger> before = m_rowCounts;
    NSInteger sections = askNumberOfSections();
    if (size_t(sections) != before.size())
        UITableViewRaiseInconsistency(
            "Invalid update: invalid number of sections.  The number of sections contained in the "
            "table view after the update ("
            + text(sections)
            + ") must be equal to the number of sections contained in the table view before the "
              "update ("
            + text(NSInteger(before.size()))
            + "), plus or minus the number of sections inserted or deleted (0 inserted, 0 deleted).");
    std::vector<NSInteger> after(before.size());
    for (NSInteger section = 0; section < sections; ++section)
        after[size_t(section)] = askNumberOfRows(section);

    // As sets these count a path recorded twice in one list once, which matters for the sums
    // checked below.
    std::set<RowKey> deleted, reloaded, inserted;
    auto checkBefore = [&](const RowChange& change) {
        auto [section, row] = change.row;
        if (section < 0 || size_t(section) >= before.size() || row < 0 || row >= before[size_t(section)])
            UITableViewRaiseInconsistency("attempt to delete row " + text(row) + " from section "
                + text(section) + " which only contains "
                + text(section >= 0 && size_t(section) < before.size() ? before[size_t(section)] : 0)
                + " rows before the update");
    };
    for (auto& change : update.deleted) {
        checkBefore(change);
        deleted.insert(change.row);
    }
    for (auto& change : update.reloaded) {
        checkBefore(change);
        if (deleted.count(change.row))
            UITableViewRaiseInconsistency("attempt to delete and reload the same index path (<NSIndexPath: {"
                + text(change.row.first) + ", " + text(change.row.second) + "}>)");
        reloaded.insert(change.row);
    }
    for (auto& change : update.inserted) {
        auto [section, row] = change.row;
        NSInteger count = section >= 0 && size_t(section) < after.size() ? after[size_t(section)] : 0;
        if (section < 0 || size_t(section) >= after.size() || row < 0 || row >= count)
            UITableViewRaiseInconsistency("attempt to insert row " + text(row) + " into section "
                + text(section) + ", but there are only " + text(count) + " rows in section " + text(section)
                + " after the update");
        inserted.insert(change.row);
    }
    // With 5 rows before, 2 deleted and 1 inserted, the data source must now report 4. Reloads do
    // not enter the sum.
    for (size_t section = 0; section < before.size(); ++section) {
        auto inSection = [&](const std::set<RowKey>& rows) {
            return NSInteger(std::count_if(rows.begin(), rows.end(),
                [&](const RowKey& key) { return key.first == NSInteger(section); }));
        };
        NSInteger removed = inSection(deleted);
        NSInteger added = inSection(inserted);
        if (after[section] != before[section] - removed + added)
            UITableViewRaiseInconsistency("Invalid update: invalid number of rows in section "
                + text(NSInteger(section))
                + ".  The number of rows contained in an existing section after the update ("
                + text(after[section])
                + ") must be equal to the number of rows contained in that section before the update ("
                + text(before[section])
                + "), plus or minus the number of rows inserted or deleted from that section (" + text(added)
                + " inserted, " + text(removed)
                + " deleted) and plus or minus the number of rows moved into or out "
                  "of that section (0 moved in, 0 moved out).");
    }

    // Where each surviving row goes: the rows that are not inserted, in order.
    std::map<RowKey, RowKey> moved;
    // With 4 rows, row 1 deleted and rows 0 and 2 inserted, the survivors 0, 2 and 3 skip the
    // inserted places and land on 1, 3 and 4.
    for (size_t section = 0; section < before.size(); ++section) {
        NSInteger next = 0;
        for (NSInteger row = 0; row < before[section]; ++row) {
            if (deleted.count({NSInteger(section), row}))
                continue;
            while (inserted.count({NSInteger(section), next}))
                ++next;
            moved[{NSInteger(section), row}] = {NSInteger(section), next++};
        }
    }
    auto animationOf = [&](RowKey key) {
        for (auto& change : update.deleted) {
            if (change.row == key)
                return change.animation;
        }
        return NSInteger(UITableViewRowAnimationAutomatic);
    };
    std::map<RowKey, RefPtr<UITableViewCell>> kept;
    // A reloaded row's cell goes back to the pool, so the layout below finds no cell for that row
    // and asks the data source for one.
    for (auto& [key, cell] : std::exchange(m_visibleCells, {})) {
        if (deleted.count(key))
            removeDeletedCell(cell, animationOf(key));
        else if (reloaded.count(key))
            enqueueCell(cell);
        else
            kept.emplace(moved[key], cell);
    }
    m_visibleCells = std::move(kept);
    // The selection follows its row to the new index path and is dropped with a deleted row; the
    // delegate is not told here.
    if (m_selected)
        m_selected = deleted.count(*m_selected) ? std::nullopt : std::optional<RowKey>(moved[*m_selected]);
    // A row's Delete button and a finger's highlight do not outlive the batch.
    m_deleteConfirmationRow.reset();
    m_touchedRow.reset();
    // The new counts must be stored before the geometry is rebuilt, because it is computed from
    // them.
    m_rowCounts = after;
    rebuildGeometry();
    m_lastUpdate = std::move(update);
    setNeedsLayout();
    setNeedsDisplay();
    // Laying out now gives the kept cells their new frames and creates cells for new visible rows
    // before the batch call returns.
    msgSend(this, "layoutIfNeeded"_sel);
}
