/*
 * Drives a table view through its selectors and through simulated touches, and checks row layout,
 * cell reuse, updates, selection, scrolling, editing and drawing. Tests lay the table out before
 * they look up cells or touch rows, because cells and controls get their places in layout.
 * Expected positions follow from the fixture's sizes: a 44-point header and 56-point rows in a
 * view 568 points high. Time matters to highlighting, deceleration and row animations, so those
 * tests wait or advance the clock by set amounts. What the delegate heard is read from the
 * source's log, which tests clear between steps.
 */
#include "TableFixture.h"

#include "support/Touches.h"

#include <uikit/DrawingRecording.h>
#include <uikit/UILabel.h>
#include <uikit/UITableViewCellEditingControl.h>
#include <uikit/UIViewAnimation.h>
#include <uikit/UIViewRendering.h>

namespace {

TEST_F(TableTest, LaysOutTheRowsInViewAndReusesCellsThatLeaveIt)
{
    // Layout is forced here instead of being left to a later pass, since the cells checked below
    // come into being in it.
    msgSend(table, "layoutIfNeeded"_sel);
    // A 44-point header, then 56-point rows: rows 0 to 9 start above 568.
    EXPECT_EQ(visibleRows(), (std::vector<NSInteger> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Row 9 starts at 44 + 9 * 56 = 548 and is partly in view; row 10 would start at 604. Ten rows
    // need ten cells.
    EXPECT_EQ(source->cellsMade.size(), 10u);
    EXPECT_EQ(msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(2).get())->frame(),
        CGRectMake(0, 44 + 2 * 56, 320, 56));
    EXPECT_EQ(msgSend<CGSize>(table, "contentSize"_sel), CGSizeMake(320, 44 + 30 * 56));
    auto header
        = msgSend<RefPtr<UITableViewHeaderFooterView>>(table, "headerViewForSection:"_sel, NSInteger(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame(), CGRectMake(0, 0, 320, 44));

    // The view now covers 560 to 1128. Row 9 ends at 604 and row 19 starts at 1108, so eleven rows
    // show. Rows 0 to 8 give back nine cells and ten new rows need one each, which makes one more
    // cell, 11 in all.
    msgSend(table, "setContentOffset:"_sel, CGPointMake(0, 560));
    msgSend(table, "layoutIfNeeded"_sel);
    EXPECT_EQ(visibleRows(), (std::vector<NSInteger> {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(source->cellsMade.size(), 11u)
        << "the rows that left the view gave their cells to the new ones";
    EXPECT_EQ(header->frame().origin.y, 560) << "a plain table's header stays at the top";
    // A row out of view has no cell, even though it is still in the model.
    EXPECT_EQ(msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(2).get()), nullptr);
}

TEST_F(TableTest, EachRowsHeightIsAskedWithAPathOfItsOwnThatLivesAsLongAsTheDelegateKeepsIt)
{
    source->rows.resize(6);
    // Heights are asked during the reload itself, with no layout pass. The exact list below also
    // shows that each row is asked once and that none was asked before.
    msgSend(table, "reloadData"_sel);
    EXPECT_EQ(source->heightRows, (std::vector<NSInteger> {0, 1, 2, 3, 4, 5}));
    std::vector<NSInteger> keptRows;
    for (auto& kept : source->keptHeightPaths)
        keptRows.push_back(kept->row());
    EXPECT_EQ(keptRows, (std::vector<NSInteger> {0, 2, 4})) << "a kept path still names its row";
    EXPECT_EQ(source->watchedHeightPaths.size(), 3u);
    for (auto& watched : source->watchedHeightPaths)
        EXPECT_FALSE(watched.get()) << "a path only the table held is gone once the table let it go";
}

TEST_F(TableTest, HeadersComeBackFromThePoolOnReload)
{
    msgSend(table, "layoutIfNeeded"_sel);
    // The strong reference keeps this header alive through the reload, so the final comparison
    // cannot match a new header that happens to reuse its address.
    auto first
        = msgSend<RefPtr<UITableViewHeaderFooterView>>(table, "headerViewForSection:"_sel, NSInteger(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(msgSend<RefPtr<NSString>>(first, "reuseIdentifier"_sel)->utf8(), "Header");
    msgSend(table, "reloadData"_sel);
    // The reload takes the header out of the table at once; the next layout brings the same object
    // back.
    EXPECT_EQ(msgSend<RefPtr<UIView>>(first, "superview"_sel), nullptr);
    msgSend(table, "layoutIfNeeded"_sel);
    EXPECT_EQ(msgSend<RefPtr<UITableViewHeaderFooterView>>(table, "headerViewForSection:"_sel, NSInteger(0)),
        first);
}

TEST_F(TableTest, ABatchDeletesReloadsAndMovesTheRowsBelowUp)
{
    msgSend(table, "layoutIfNeeded"_sel);
    // Both cells are looked up before the update so that they can be followed as objects
    // afterwards, when their row numbers have changed.
    auto deletedCell = msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(1).get());
    auto movingCell = msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(2).get());

    // The model goes from 30 to 29 rows before the batch, which must agree with it when endUpdates
    // is reached.
    source->rows.erase(source->rows.begin() + 1);
    source->cellRequests.clear();
    msgSend(table, "beginUpdates"_sel);
    msgSend(table, "deleteRowsAtIndexPaths:withRowAnimation:"_sel, paths({1}).get(),
        NSInteger(UITableViewRowAnimationAutomatic));
    msgSend(table, "reloadRowsAtIndexPaths:withRowAnimation:"_sel, paths({0}).get(),
        NSInteger(UITableViewRowAnimationNone));
    // The table answers from its old state while the batch is open, although the source already
    // has 29 rows.
    EXPECT_EQ(msgSend<NSInteger>(table, "numberOfRowsInSection:"_sel, NSInteger(0)), 30)
        << "nothing before the end";
    msgSend(table, "endUpdates"_sel);

    EXPECT_EQ(msgSend<NSInteger>(table, "numberOfRowsInSection:"_sel, NSInteger(0)), 29);
    auto& update = table->lastUpdate();
    EXPECT_EQ(
        update.deleted, (std::vector<UITableView::RowChange> {{{0, 1}, UITableViewRowAnimationAutomatic}}));
    EXPECT_EQ(update.reloaded, (std::vector<UITableView::RowChange> {{{0, 0}, UITableViewRowAnimationNone}}));
    // Old row 2 is now row 1 and keeps its cell, so it is moved and not requested again. Its top
    // goes from 156 to 44 + 56 = 100.
    EXPECT_EQ(
        msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(1).get()), movingCell);
    EXPECT_EQ(movingCell->frame().origin.y, 44 + 56);
    // After the deletion nine of the old rows remain in view, and the new row 9 starts at 548,
    // inside the 568 points.
    EXPECT_EQ(source->cellRequests, (std::vector<NSInteger> {0, 9}))
        << "the reloaded row is asked for again, and the row that moved into view";

    // The deleted row fades out on the clock and then goes back to the pool.
    EXPECT_EQ(deletedCell->alpha(), 0);
    // The alpha already has its final value, but the cell stays in the table until the animation
    // time has passed. It then leaves with its alpha back at 1, or its next row would be
    // invisible.
    EXPECT_EQ(deletedCell->superview(), table);
    RunLoop::main().advanceClock(RunLoop::Seconds(UITableView::rowAnimationDuration));
    EXPECT_EQ(deletedCell->superview(), nullptr);
    EXPECT_EQ(deletedCell->alpha(), 1);
}

TEST_F(TableTest, InsertedRowsTakeTheirPlaceAndTheRestMoveDown)
{
    msgSend(table, "layoutIfNeeded"_sel);
    auto second = msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(1).get());
    // One row is added at the front, so the model has 31 rows before the table hears of it. An
    // insertion outside a batch takes effect at once.
    source->rows.insert(source->rows.begin(), "new");
    msgSend(table, "insertRowsAtIndexPaths:withRowAnimation:"_sel, paths({0}).get(),
        NSInteger(UITableViewRowAnimationNone));
    EXPECT_EQ(msgSend<NSInteger>(table, "numberOfRowsInSection:"_sel, NSInteger(0)), 31);
    // Old row 1 has become row 2 with the same cell.
    EXPECT_EQ(msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(2).get()), second);
    EXPECT_EQ(visibleRows().front(), 0);
}

using TableDeathTest = TableTest;

TEST_F(TableDeathTest, ABatchThatDisagreesWithTheDataSourceIsFatal)
{
    // In this style the test program is started again for each death check and runs this test up
    // to the statement that should die, so the setup above that statement is repeated in the
    // child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        int rowsAdded; // to the model, before the batch
        std::vector<NSInteger> deleted;
        std::vector<NSInteger> inserted;
        // A regular expression, which is why literal parentheses are escaped.
        const char* message;
    };
    // In order: 30 - 1 is 29, not 30; 30 - 1 is 29, not 28; 30 without changes is not 31; row 40
    // is not among the 30 old rows; and with 31 rows afterwards the last place for an insertion is
    // 30, not 31.
    const Case cases[] = {
        {0, {3}, {},
            "Invalid update: invalid number of rows in section 0.  The number of rows contained in an "
            "existing "
            "section after the update \\(30\\) must be equal to the number of rows contained in that section "
            "before "
            "the update \\(30\\), plus or minus the number of rows inserted or deleted from that section "
            "\\(0 "
            "inserted, 1 deleted\\)"},
        {-2, {3}, {}, "after the update \\(28\\).*before the update \\(30\\).*\\(0 inserted, 1 deleted\\)"},
        {1, {}, {}, "after the update \\(31\\).*\\(0 inserted, 0 deleted\\)"},
        {-1, {40}, {},
            "attempt to delete row 40 from section 0 which only contains 30 rows before the update"},
        {1, {}, {31},
            "attempt to insert row 31 into section 0, but there are only 31 rows in section 0 after the"},
    };
    msgSend(table, "layoutIfNeeded"_sel);
    for (auto& c : cases) {
        // Runs only in the child process of the death check. The parent's rows and table stay as
        // they were, so each case starts from 30 rows.
        auto runBatch = [&] {
            source->rows.resize(size_t(30 + c.rowsAdded), "changed");
            NSArray::Objects deleted;
            NSArray::Objects inserted;
            for (NSInteger row : c.deleted)
                deleted.push_back(path(row));
            for (NSInteger row : c.inserted)
                inserted.push_back(path(row));
            // Both lists are passed even when empty, so a case with no deletions or insertions
            // takes the same path as the others.
            msgSend(table, "beginUpdates"_sel);
            msgSend(table, "deleteRowsAtIndexPaths:withRowAnimation:"_sel, NSArray::create(deleted).get(),
                NSInteger(UITableViewRowAnimationAutomatic));
            msgSend(table, "insertRowsAtIndexPaths:withRowAnimation:"_sel, NSArray::create(inserted).get(),
                NSInteger(UITableViewRowAnimationAutomatic));
            msgSend(table, "endUpdates"_sel);
        };
        // The pattern lets other text come between the start of the reason and the case's own
        // message, so a case can give just the part that matters.
        EXPECT_DEATH(runBatch(), std::string("NSInternalInconsistencyException', reason: '.*") + c.message);
    }
    // The same deletion with the model changed is consistent.
    source->rows.pop_back();
    // Row 29 is the last of the 30, and the model has just lost its last entry, so 30 - 1 matches
    // the 29 rows of the source.
    msgSend(table, "deleteRowsAtIndexPaths:withRowAnimation:"_sel, paths({29}).get(),
        NSInteger(UITableViewRowAnimationNone));
    EXPECT_EQ(msgSend<NSInteger>(table, "numberOfRowsInSection:"_sel, NSInteger(0)), 29);
}

// The middle of a row on the screen, before the table scrolls: rows are 56
// points high under the 44-point header.
CGPoint rowMiddle(NSInteger row)
{
    // Row 3 gives 44 + 168 + 28 = 240. Once the table has scrolled, the same point falls on
    // whichever row lies there.
    return {160, 44 + 56 * CGFloat(row) + 28};
}

TEST_F(TableTest, ARestingFingerHighlightsARowAndLiftingItSelectsTheRow)
{
    // The table must be on the screen for touches to reach it, so the result is held until the
    // test ends.
    auto window = touches::showOnScreen(table.get());
    msgSend(table, "layoutIfNeeded"_sel);
    auto cell = msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(3).get());
    UIDigitizer::fingerDown(rowMiddle(3));
    EXPECT_FALSE(cell->isHighlighted()) << "the table waits to see whether the finger drags";
    // The highlight is held back for this long, so that a finger that starts to drag need not
    // light up a row first.
    touches::wait(UIScrollView::delayedTouchesSeconds);
    EXPECT_TRUE(cell->isHighlighted()) << "a finger that rests";
    EXPECT_EQ(source->log, (std::vector<std::string> {"highlight 3"}));
    UIDigitizer::fingerUp();
    EXPECT_FALSE(cell->isHighlighted());
    // The delegate is asked about the highlight when the wait ends and told of the selection only
    // when the finger lifts.
    EXPECT_EQ(source->log, (std::vector<std::string> {"highlight 3", "select 3"}));
    EXPECT_EQ(msgSend<RefPtr<NSIndexPath>>(table, "indexPathForSelectedRow"_sel)->row(), 3);
    EXPECT_TRUE(cell->isSelected());

    msgSend(table, "deselectRowAtIndexPath:animated:"_sel, path(3).get(), true);
    EXPECT_EQ(msgSend<RefPtr<NSIndexPath>>(table, "indexPathForSelectedRow"_sel), nullptr);
    EXPECT_FALSE(cell->isSelected());

    source->log.clear();
    // The finger lifts before the delay is over, yet both calls still come, in the same order.
    touches::tapAt(rowMiddle(5));
    EXPECT_EQ(source->log, (std::vector<std::string> {"highlight 5", "select 5"})) << "a quick tap";

    source->log.clear();
    // The source now refuses the highlight. The question itself is still logged, so one entry is
    // expected and not none.
    source->highlights = false;
    touches::tapAt(rowMiddle(4));
    EXPECT_EQ(source->log, (std::vector<std::string> {"highlight 4"}))
        << "a row that does not highlight is not selected";
    source->log.clear();
    // A height of 20 lies inside the header, which covers 0 to 44.
    touches::tapAt({160, 20});
    EXPECT_TRUE(source->log.empty()) << "the header is no row";
}

TEST_F(TableTest, AFingerThatComesDownSoonAfterATapIsHeldBackItsOwnWhile)
{
    auto window = touches::showOnScreen(table.get());
    msgSend(table, "layoutIfNeeded"_sel);
    UIDigitizer::fingerDown(rowMiddle(2));
    UIDigitizer::fingerUp();
    // The tap selected row 2. Deselecting it leaves the second touch to start from a table without
    // a selection.
    msgSend(table, "deselectRowAtIndexPath:animated:"_sel, path(2).get(), false);
    touches::wait(0.1);
    source->log.clear();
    UIDigitizer::fingerDown(rowMiddle(5));
    // With a delay of D, the tap came at 0 and this finger at 0.1, so the check falls at D, just
    // when a wait left over from the tap would end. This finger's own wait ends at D + 0.1, after
    // the next step.
    touches::wait(UIScrollView::delayedTouchesSeconds - 0.1);
    EXPECT_TRUE(source->log.empty()) << "the wait for the tap's touch is not this one's";
    touches::wait(0.1);
    EXPECT_EQ(source->log, (std::vector<std::string> {"highlight 5"}));
    UIDigitizer::fingerUp();
    EXPECT_EQ(source->log, (std::vector<std::string> {"highlight 5", "select 5"}));
}

TEST_F(TableTest, ADragScrollsTheListAndCancelsTheRowItBeganOn)
{
    auto window = touches::showOnScreen(table.get());
    msgSend(table, "layoutIfNeeded"_sel);
    UIDigitizer::fingerDown(rowMiddle(6));
    touches::wait(UIScrollView::delayedTouchesSeconds);
    auto cell = msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(6).get());
    EXPECT_TRUE(cell->isHighlighted());
    // The finger goes 100 points up, from 408 to 308, in ten steps. The offset must be the full
    // 100, so the distance covered before the drag was recognised is not lost.
    touches::moveTo(rowMiddle(6), {160, rowMiddle(6).y - 100}, 10);
    EXPECT_TRUE(table->isDragging());
    EXPECT_EQ(table->contentOffset().y, 100) << "the content follows the finger from where it came down";
    EXPECT_FALSE(cell->isHighlighted()) << "the drag took the touch from the row";
    // The pause before lifting leaves the finger without speed, so the list does not go on by
    // itself.
    touches::wait(0.2);
    UIDigitizer::fingerUp();
    EXPECT_EQ(source->log, (std::vector<std::string> {"highlight 6"})) << "a drag never selects";
    EXPECT_FALSE(table->isDecelerating()) << "the finger rested before it lifted";

    // A quick drag, lifted while moving, goes on; a finger on the moving list stops it.
    touches::swipe({160, 400}, {160, 250}, 6);
    EXPECT_TRUE(table->isDecelerating());
    // The offset is read twice, 0.1 seconds apart, to show that the list really moves with no
    // finger on it.
    double moving = table->contentOffset().y;
    touches::wait(0.1);
    EXPECT_GT(table->contentOffset().y, moving);
    source->log.clear();
    // This touch falls at 184 on the moving list, on whatever row is there. It is used up in
    // stopping the list, which the unchanged offset half a second later confirms.
    touches::tapAt(rowMiddle(2));
    EXPECT_FALSE(table->isDecelerating());
    double stopped = table->contentOffset().y;
    touches::wait(0.5);
    EXPECT_EQ(table->contentOffset().y, stopped);
    EXPECT_TRUE(source->log.empty()) << "the tap that stopped the list selects nothing";
}

TEST_F(TableTest, TheDetailButtonAndTheDeleteButtonAnswerTouchesOfTheirOwn)
{
    auto window = touches::showOnScreen(table.get());
    msgSend(table, "layoutIfNeeded"_sel);
    auto cell = msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(5).get());
    // The accessory type is set on the cell directly; the layout that follows puts the button in
    // place before it is tapped.
    cell->setAccessoryType(UITableViewCellAccessoryDetailButton);
    msgSend(table, "layoutIfNeeded"_sel);
    EXPECT_TRUE(touches::tap(cell->accessoryControl().get()));
    EXPECT_EQ(source->log, (std::vector<std::string> {"accessory 5"})) << "no selection";

    // Out of editing mode a swipe to the left brings out the row's Delete button.
    source->log.clear();
    // The finger goes from 160 to 60 at a constant height, so the movement is purely sideways.
    touches::swipe(rowMiddle(2), {60, rowMiddle(2).y});
    EXPECT_EQ(table->contentOffset().y, 0) << "a sideways swipe does not scroll";
    auto swiped = msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(2).get());
    ASSERT_TRUE(swiped->isShowingDeleteConfirmation());
    touches::tapAt(rowMiddle(7));
    EXPECT_FALSE(swiped->isShowingDeleteConfirmation());
    EXPECT_TRUE(source->log.empty()) << "a touch elsewhere only puts the Delete button away";
    touches::swipe(rowMiddle(2), {60, rowMiddle(2).y});
    // The button has to be laid out before it can be tapped.
    msgSend(table, "layoutIfNeeded"_sel);
    EXPECT_TRUE(touches::tap(swiped->deleteConfirmationButton().get()));
    // The entry holds the editing style, 1 for delete, and then the row. There is no "select"
    // entry, so the tap on the button did not count as a tap on the row.
    EXPECT_EQ(source->log, (std::vector<std::string> {"commit 1 2"}));
}

TEST_F(TableTest, EditingShowsDeleteControlsAndTheDeleteButtonCommits)
{
    auto window = touches::showOnScreen(table.get());
    msgSend(table, "layoutIfNeeded"_sel);
    msgSend(table, "setEditing:animated:"_sel, true, true);
    msgSend(table, "layoutIfNeeded"_sel);
    auto cell = msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(0).get());
    ASSERT_TRUE(cell->isEditing());
    ASSERT_TRUE(cell->editingControl());
    EXPECT_EQ(cell->editingControl()->superview(), cell);
    // The content moves 38 points to the right to leave room for the editing control.
    EXPECT_EQ(cell->contentView()->frame().origin.x, 38);

    touches::tapAt(rowMiddle(0));
    EXPECT_TRUE(source->log.empty()) << "rows are not selected while editing";

    // The control deletes nothing by itself; it only brings out the Delete button, and the commit
    // comes from a tap on that.
    EXPECT_TRUE(touches::tap(cell->editingControl().get()));
    msgSend(table, "layoutIfNeeded"_sel);
    ASSERT_TRUE(cell->isShowingDeleteConfirmation());
    // The shift for the editing control stays, and the width of the Delete button is taken off it,
    // which moves the content to the left.
    EXPECT_EQ(cell->contentView()->frame().origin.x, 38 - UITableViewCell::deleteConfirmationWidth)
        << "the content makes way for the Delete button";
    EXPECT_TRUE(touches::tap(cell->deleteConfirmationButton().get()));
    EXPECT_EQ(source->log, (std::vector<std::string> {"commit 1 0"}));
    // The source's commit removed the row from the model and then from the table, so the count
    // falls from 30 to 29.
    EXPECT_EQ(msgSend<NSInteger>(table, "numberOfRowsInSection:"_sel, NSInteger(0)), 29);
    EXPECT_TRUE(msgSend<bool>(table, "isEditing"_sel)) << "deleting a row does not end editing";

    msgSend(table, "setEditing:animated:"_sel, false, false);
    msgSend(table, "layoutIfNeeded"_sel);
    auto cells = msgSend<RefPtr<NSArray>>(table, "visibleCells"_sel);
    for (auto& object : *cells) {
        auto* visible = static_cast<UITableViewCell*>(object.get());
        EXPECT_FALSE(visible->isEditing());
        // A cell may keep its control for later use as long as the control is no longer in the
        // view tree.
        EXPECT_TRUE(!visible->editingControl() || !visible->editingControl()->superview());
    }
}

TEST_F(TableTest, RendersRowsHeaderAndDeleteControls)
{
    // These names do not reach the picture, because the source gives its cells no text. The labels
    // added below take their numbers from the tags.
    for (auto& object : source->rows)
        object = "x";
    msgSend(table, "setBackgroundColor:"_sel, UIColor::create(0.2, 0.2, 0.25, 1).get());
    msgSend(table, "setEditing:animated:"_sel, true, false);
    msgSend(table, "layoutIfNeeded"_sel);
    auto cells = msgSend<RefPtr<NSArray>>(table, "visibleCells"_sel);
    for (auto& object : *cells) {
        auto* cell = static_cast<UITableViewCell*>(object.get());
        auto label = makeView<UILabel>(CGRectMake(10, 10, 200, 30));
        msgSend(label, "setText:"_sel, NSString::create("Row " + std::to_string(cell->tag())).get());
        msgSend(cell->contentView(), "addSubview:"_sel, label.get());
    }
    std::string path = (device.root() / "table.png").string();
    // Recording starts after layout and lasts through the rendering, so the list holds what was
    // drawn for this picture.
    DrawingRecording recording;
    ASSERT_TRUE(UIViewWritePNG(table.get(), path, 1));
    std::vector<std::string> texts;
    for (auto& operation : recording.operationsOf(DrawingOperation::Kind::Text))
        texts.push_back(operation.text);
    // The list is in drawing order: row 9 comes first and row 0 last, so a higher row is painted
    // over the one below it. A row drawn twice would show up as an extra entry.
    EXPECT_EQ(texts,
        (std::vector<std::string> {
            "Row 9", "Row 8", "Row 7", "Row 6", "Row 5", "Row 4", "Row 3", "Row 2", "Row 1", "Row 0"}))
        << "rows lie below one another, each drawn once";
    // The picture is not compared with a stored one. If the variable is set, it is copied to that
    // path and replaces an existing file there, so that it can be looked at.
    if (const char* keep = getenv("VELMORA_KEEP_PNG"))
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
}

} // namespace
