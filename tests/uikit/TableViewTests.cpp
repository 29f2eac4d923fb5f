#include "TableFixture.h"

#include <uikit/DrawingRecording.h>
#include <uikit/UILabel.h>
#include <uikit/UITableViewCellEditingControl.h>
#include <uikit/UIViewAnimation.h>
#include <uikit/UIViewRendering.h>

namespace {

TEST_F(TableTest, LaysOutTheRowsInViewAndReusesCellsThatLeaveIt)
{
    msgSend(table, "layoutIfNeeded"_sel);
    // A 44-point header, then 56-point rows: rows 0 to 9 start above 568.
    EXPECT_EQ(visibleRows(), (std::vector<NSInteger> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(source->cellsMade.size(), 10u);
    EXPECT_EQ(msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(2).get())->frame(),
        CGRectMake(0, 44 + 2 * 56, 320, 56));
    EXPECT_EQ(msgSend<CGSize>(table, "contentSize"_sel), CGSizeMake(320, 44 + 30 * 56));
    auto header
        = msgSend<RefPtr<UITableViewHeaderFooterView>>(table, "headerViewForSection:"_sel, NSInteger(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame(), CGRectMake(0, 0, 320, 44));

    msgSend(table, "setContentOffset:"_sel, CGPointMake(0, 560));
    msgSend(table, "layoutIfNeeded"_sel);
    EXPECT_EQ(visibleRows(), (std::vector<NSInteger> {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(source->cellsMade.size(), 11u)
        << "the rows that left the view gave their cells to the new ones";
    EXPECT_EQ(header->frame().origin.y, 560) << "a plain table's header stays at the top";
    EXPECT_EQ(msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(2).get()), nullptr);
}

TEST_F(TableTest, HeadersComeBackFromThePoolOnReload)
{
    msgSend(table, "layoutIfNeeded"_sel);
    auto first
        = msgSend<RefPtr<UITableViewHeaderFooterView>>(table, "headerViewForSection:"_sel, NSInteger(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(msgSend<RefPtr<NSString>>(first, "reuseIdentifier"_sel)->utf8(), "Header");
    msgSend(table, "reloadData"_sel);
    EXPECT_EQ(msgSend<RefPtr<UIView>>(first, "superview"_sel), nullptr);
    msgSend(table, "layoutIfNeeded"_sel);
    EXPECT_EQ(msgSend<RefPtr<UITableViewHeaderFooterView>>(table, "headerViewForSection:"_sel, NSInteger(0)),
        first);
}

TEST_F(TableTest, ABatchDeletesReloadsAndMovesTheRowsBelowUp)
{
    msgSend(table, "layoutIfNeeded"_sel);
    auto deletedCell = msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(1).get());
    auto movingCell = msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(2).get());

    source->rows.erase(source->rows.begin() + 1);
    source->cellRequests.clear();
    msgSend(table, "beginUpdates"_sel);
    msgSend(table, "deleteRowsAtIndexPaths:withRowAnimation:"_sel, paths({1}).get(),
        NSInteger(UITableViewRowAnimationAutomatic));
    msgSend(table, "reloadRowsAtIndexPaths:withRowAnimation:"_sel, paths({0}).get(),
        NSInteger(UITableViewRowAnimationNone));
    EXPECT_EQ(msgSend<NSInteger>(table, "numberOfRowsInSection:"_sel, NSInteger(0)), 30)
        << "nothing before the end";
    msgSend(table, "endUpdates"_sel);

    EXPECT_EQ(msgSend<NSInteger>(table, "numberOfRowsInSection:"_sel, NSInteger(0)), 29);
    auto& update = table->lastUpdate();
    EXPECT_EQ(
        update.deleted, (std::vector<UITableView::RowChange> {{{0, 1}, UITableViewRowAnimationAutomatic}}));
    EXPECT_EQ(update.reloaded, (std::vector<UITableView::RowChange> {{{0, 0}, UITableViewRowAnimationNone}}));
    EXPECT_EQ(
        msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(1).get()), movingCell);
    EXPECT_EQ(movingCell->frame().origin.y, 44 + 56);
    EXPECT_EQ(source->cellRequests, (std::vector<NSInteger> {0, 9}))
        << "the reloaded row is asked for again, and the row that moved into view";

    // The deleted row fades out on the clock and then goes back to the pool.
    EXPECT_EQ(deletedCell->alpha(), 0);
    EXPECT_EQ(deletedCell->superview(), table);
    RunLoop::main().advanceClock(RunLoop::Seconds(UITableView::rowAnimationDuration));
    EXPECT_EQ(deletedCell->superview(), nullptr);
    EXPECT_EQ(deletedCell->alpha(), 1);
}

TEST_F(TableTest, InsertedRowsTakeTheirPlaceAndTheRestMoveDown)
{
    msgSend(table, "layoutIfNeeded"_sel);
    auto second = msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(1).get());
    source->rows.insert(source->rows.begin(), "new");
    msgSend(table, "insertRowsAtIndexPaths:withRowAnimation:"_sel, paths({0}).get(),
        NSInteger(UITableViewRowAnimationNone));
    EXPECT_EQ(msgSend<NSInteger>(table, "numberOfRowsInSection:"_sel, NSInteger(0)), 31);
    EXPECT_EQ(msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(2).get()), second);
    EXPECT_EQ(visibleRows().front(), 0);
}

using TableDeathTest = TableTest;

TEST_F(TableDeathTest, ABatchThatDisagreesWithTheDataSourceIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        int rowsAdded; // to the model, before the batch
        std::vector<NSInteger> deleted;
        std::vector<NSInteger> inserted;
        const char* message;
    };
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
        auto runBatch = [&] {
            source->rows.resize(size_t(30 + c.rowsAdded), "changed");
            NSArray::Objects deleted;
            NSArray::Objects inserted;
            for (NSInteger row : c.deleted)
                deleted.push_back(path(row));
            for (NSInteger row : c.inserted)
                inserted.push_back(path(row));
            msgSend(table, "beginUpdates"_sel);
            msgSend(table, "deleteRowsAtIndexPaths:withRowAnimation:"_sel, NSArray::create(deleted).get(),
                NSInteger(UITableViewRowAnimationAutomatic));
            msgSend(table, "insertRowsAtIndexPaths:withRowAnimation:"_sel, NSArray::create(inserted).get(),
                NSInteger(UITableViewRowAnimationAutomatic));
            msgSend(table, "endUpdates"_sel);
        };
        EXPECT_DEATH(runBatch(), std::string("NSInternalInconsistencyException', reason: '.*") + c.message);
    }
    // The same deletion with the model changed is consistent.
    source->rows.pop_back();
    msgSend(table, "deleteRowsAtIndexPaths:withRowAnimation:"_sel, paths({29}).get(),
        NSInteger(UITableViewRowAnimationNone));
    EXPECT_EQ(msgSend<NSInteger>(table, "numberOfRowsInSection:"_sel, NSInteger(0)), 29);
}

TEST_F(TableTest, ATapAsksTheDelegateSelectsAndDeselectionClearsIt)
{
    msgSend(table, "layoutIfNeeded"_sel);
    table->tapRowAtIndexPath(path(3).get());
    EXPECT_EQ(source->log, (std::vector<std::string> {"highlight 3", "select 3"}));
    EXPECT_EQ(msgSend<RefPtr<NSIndexPath>>(table, "indexPathForSelectedRow"_sel)->row(), 3);
    auto cell = msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(3).get());
    EXPECT_TRUE(cell->isSelected());

    msgSend(table, "deselectRowAtIndexPath:animated:"_sel, path(3).get(), true);
    EXPECT_EQ(msgSend<RefPtr<NSIndexPath>>(table, "indexPathForSelectedRow"_sel), nullptr);
    EXPECT_FALSE(cell->isSelected());

    source->log.clear();
    source->highlights = false;
    table->tapRowAtIndexPath(path(4).get());
    EXPECT_EQ(source->log, (std::vector<std::string> {"highlight 4"}))
        << "a row that does not highlight is not selected";

    source->log.clear();
    table->tapAccessoryButtonForRowAtIndexPath(path(5).get());
    table->tapRowAtIndexPath(path(99).get());
    EXPECT_EQ(source->log, (std::vector<std::string> {"accessory 5"}));
}

TEST_F(TableTest, EditingShowsDeleteControlsAndTheDeleteButtonCommits)
{
    msgSend(table, "layoutIfNeeded"_sel);
    msgSend(table, "setEditing:animated:"_sel, true, true);
    msgSend(table, "layoutIfNeeded"_sel);
    auto cell = msgSend<RefPtr<UITableViewCell>>(table, "cellForRowAtIndexPath:"_sel, path(0).get());
    ASSERT_TRUE(cell->isEditing());
    ASSERT_TRUE(cell->editingControl());
    EXPECT_EQ(cell->editingControl()->superview(), cell);
    EXPECT_EQ(cell->contentView()->frame().origin.x, 38);

    table->tapRowAtIndexPath(path(0).get());
    EXPECT_TRUE(source->log.empty()) << "rows are not selected while editing";

    EXPECT_TRUE(table->commitDeleteForRowAtIndexPath(path(0).get()));
    EXPECT_EQ(source->log, (std::vector<std::string> {"commit 1 0"}));
    EXPECT_EQ(msgSend<NSInteger>(table, "numberOfRowsInSection:"_sel, NSInteger(0)), 29);
    EXPECT_TRUE(msgSend<bool>(table, "isEditing"_sel)) << "deleting a row does not end editing";

    msgSend(table, "setEditing:animated:"_sel, false, false);
    msgSend(table, "layoutIfNeeded"_sel);
    auto cells = msgSend<RefPtr<NSArray>>(table, "visibleCells"_sel);
    for (auto& object : *cells) {
        auto* visible = static_cast<UITableViewCell*>(object.get());
        EXPECT_FALSE(visible->isEditing());
        EXPECT_TRUE(!visible->editingControl() || !visible->editingControl()->superview());
    }
}

TEST_F(TableTest, RendersRowsHeaderAndDeleteControls)
{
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
    std::string path = (m_root / "table.png").string();
    DrawingRecording recording;
    ASSERT_TRUE(UIViewWritePNG(table.get(), path, 1));
    std::vector<std::string> texts;
    for (auto& operation : recording.operationsOf(DrawingOperation::Kind::Text))
        texts.push_back(operation.text);
    EXPECT_EQ(texts,
        (std::vector<std::string> {
            "Row 9", "Row 8", "Row 7", "Row 6", "Row 5", "Row 4", "Row 3", "Row 2", "Row 1", "Row 0"}))
        << "rows lie below one another, each drawn once";
    if (const char* keep = getenv("VELMORA_KEEP_PNG"))
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
}

} // namespace
