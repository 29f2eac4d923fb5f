/*
 * Feeds a table view from a plain vector of strings and records what the table asks and reports,
 * so that a test can compare the two. The fixture fills thirty rows, registers the cell and header
 * classes under "Row" and "Header", and then connects one object as both data source and delegate.
 * The table's calls arrive by selector and end up in that object's logs. The row count is read
 * from the vector at each call, so a test changes the vector first and tells the table afterwards.
 */
#pragma once

#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"

#include <foundation/RunLoop.h>
#include <runtime/WeakPtr.h>
#include <uikit/UITableView.h>

#include <string>
#include <vector>

// A data source and delegate registered with the runtime, as a plug-in's
// would be: one section of named rows whose model the test changes, and a
// log of what the table asked and told it.
class TableSource : public NSObject {
    VM_DECLARE_CLASS(TableSource, NSObject)
public:
    std::vector<std::string> rows;
    std::vector<std::string> log;
    CGFloat height {56};
    bool highlights {true};
    // Each distinct cell once, held as a bare pointer used for comparison only. Its size tells how
    // many cells the table needed in all, since a reused cell is not added again.
    std::vector<UITableViewCell*> cellsMade;
    // Row numbers in the order they were asked for, repeats included. Tests clear it before a
    // change to see which rows that change asks for.
    std::vector<NSInteger> cellRequests;
    // Deleting a row removes it from the model and from the table.
    bool deletesOnCommit {true};

    NSInteger numberOfRows(NSObject*, NSInteger) { return NSInteger(rows.size()); }
    RefPtr<UITableViewCell> cellForRow(NSObject* table, NSObject* indexPath)
    {
        auto cell = msgSend<RefPtr<UITableViewCell>>(
            table, "dequeueReusableCellWithIdentifier:"_sel, NSString::create("Row").get());
        if (std::find(cellsMade.begin(), cellsMade.end(), cell.get()) == cellsMade.end())
            cellsMade.push_back(cell.get());
        // The tag is what visibleRows() reads back. It is set only when a cell is asked for, so a
        // cell that an update merely moves still carries its former row number.
        cell->setTag(static_cast<NSIndexPath*>(indexPath)->row());
        cellRequests.push_back(cell->tag());
        return cell;
    }
    // The rows whose heights were asked; the paths of even rows are kept,
    // those of odd rows watched through weak references.
    std::vector<NSInteger> heightRows;
    std::vector<RefPtr<NSIndexPath>> keptHeightPaths;
    std::vector<WeakPtr<NSIndexPath>> watchedHeightPaths;
    CGFloat heightForRow(NSObject*, NSObject* indexPath)
    {
        auto* path = static_cast<NSIndexPath*>(indexPath);
        heightRows.push_back(path->row());
        if (path->row() % 2)
            watchedHeightPaths.emplace_back(path);
        else
            keptHeightPaths.emplace_back(path);
        return height;
    }
    CGFloat heightForHeader(NSObject*, NSInteger) { return 44; }
    RefPtr<UIView> viewForHeader(NSObject* table, NSInteger)
    {
        return msgSend<RefPtr<UIView>>(
            table, "dequeueReusableHeaderFooterViewWithIdentifier:"_sel, NSString::create("Header").get());
    }
    // Logged before the answer is given, so a refused highlight leaves an entry too.
    bool shouldHighlight(NSObject*, NSObject* indexPath)
    {
        log.push_back("highlight " + row(indexPath));
        return highlights;
    }
    void didSelect(NSObject*, NSObject* indexPath) { log.push_back("select " + row(indexPath)); }
    void accessoryTapped(NSObject*, NSObject* indexPath) { log.push_back("accessory " + row(indexPath)); }
    void commit(NSObject* table, NSInteger style, NSObject* indexPath)
    {
        log.push_back("commit " + std::to_string(style) + " " + row(indexPath));
        if (!deletesOnCommit)
            return;
        // The model shrinks before the table is told, because the table checks its new count
        // against numberOfRows(): from 30 rows, one deletion must find 29.
        rows.erase(rows.begin() + static_cast<NSIndexPath*>(indexPath)->row());
        msgSend(table, "deleteRowsAtIndexPaths:withRowAnimation:"_sel, NSArray::create({indexPath}).get(),
            NSInteger(UITableViewRowAnimationAutomatic));
    }

    static std::string row(NSObject* indexPath)
    {
        return std::to_string(static_cast<NSIndexPath*>(indexPath)->row());
    }

protected:
    TableSource() = default;
};

class TableTest : public testing::Test {
protected:
    // A member of the fixture, so it exists before SetUp() makes the table and outlives the
    // release in TearDown().
    SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};

    void SetUp() override
    {
        source = make<TableSource>();
        for (int i = 0; i < 30; ++i)
            source->rows.push_back("row " + std::to_string(i));
        table = makeView<UITableView>(CGRectMake(0, 0, 320, 568));
        msgSend(table, "registerClass:forCellReuseIdentifier:"_sel, UITableViewCell::classObject(),
            NSString::create("Row").get());
        msgSend(table, "registerClass:forHeaderFooterViewReuseIdentifier:"_sel,
            UITableViewHeaderFooterView::classObject(), NSString::create("Header").get());
        msgSend(table, "setDataSource:"_sel, source.get());
        msgSend(table, "setDelegate:"_sel, source.get());
    }

    void TearDown() override
    {
        // Work still queued on the main loop runs while the table and its source both exist. The
        // table is then released before the object it calls.
        RunLoop::main().runUntilIdle();
        table = nullptr;
        source = nullptr;
    }

    static RefPtr<NSIndexPath> path(NSInteger row) { return NSIndexPath::create(row, 0); }
    static RefPtr<NSArray> paths(std::initializer_list<NSInteger> rows)
    {
        NSArray::Objects objects;
        for (NSInteger row : rows)
            objects.push_back(path(row));
        return NSArray::create(std::move(objects));
    }
    // The rows in view, by the tag each cell was given for its row.
    std::vector<NSInteger> visibleRows() const
    {
        std::vector<NSInteger> rows;
        auto cells = msgSend<RefPtr<NSArray>>(table, "visibleCells"_sel);
        for (auto& cell : *cells)
            rows.push_back(static_cast<UIView*>(cell.get())->tag());
        return rows;
    }

    RefPtr<TableSource> source;
    RefPtr<UITableView> table;
};
