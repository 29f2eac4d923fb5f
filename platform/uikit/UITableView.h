#pragma once

// A list of rows in sections, fed by a data source and steered by a
// delegate (both held weakly). Every question goes to them as a message, and
// only when they answer the selector, so hooks and classes made at run time
// see each call.
//
// The table reads the counts when it is reloaded and keeps them; geometry
// (header and row heights, from the delegate when it answers) follows. A
// layout asks the data source for the cells of the rows in view and places
// them, puts the cells that left the view in a reuse pool by identifier, and
// floats each section's header at the top while the section is in view.
//
// Changes of rows come in checked batches (UITableView+Updates.h).
//
// A finger on a row (UITableView+Touches.h) highlights it while it rests
// there and selects it when it lifts, unless the touch became a drag; the
// row's detail button, its editing control and its Delete button answer
// touches of their own.

#include <foundation/NSArray.h>
#include <foundation/NSString.h>
#include <runtime/WeakPtr.h>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "NSIndexPath.h"
#include "UIScrollView.h"
#include "UITableViewCell.h"
#include "UITableViewHeaderFooterView.h"

enum UITableViewStyle : NSInteger {
    UITableViewStylePlain = 0,
    UITableViewStyleGrouped = 1,
};

enum UITableViewCellSeparatorStyle : NSInteger {
    UITableViewCellSeparatorStyleNone = 0,
    UITableViewCellSeparatorStyleSingleLine = 1,
};

enum UITableViewRowAnimation : NSInteger {
    UITableViewRowAnimationFade = 0,
    UITableViewRowAnimationNone = 5,
    UITableViewRowAnimationAutomatic = 100,
};

enum UITableViewCellEditingStyle : NSInteger {
    UITableViewCellEditingStyleNone = 0,
    UITableViewCellEditingStyleDelete = 1,
    UITableViewCellEditingStyleInsert = 2,
};

class UITableView : public UIScrollView {
    VM_DECLARE_CLASS(UITableView, UIScrollView)
public:
    // A row as section and row.
    using RowKey = std::pair<NSInteger, NSInteger>;
    struct RowChange {
        RowKey row;
        NSInteger animation;
        bool operator==(const RowChange&) const = default;
    };
    struct Update {
        std::vector<RowChange> deleted;
        std::vector<RowChange> inserted;
        std::vector<RowChange> reloaded;
    };

    RefPtr<NSObject> initWithFrame(CGRect);
    RefPtr<NSObject> initWithFrameStyle(CGRect, NSInteger style);

    NSInteger style() const { return m_style; }
    RefPtr<NSObject> dataSource() const { return m_dataSource.get(); }
    void setDataSource(NSObject* dataSource) { m_dataSource = dataSource; }
    CGFloat rowHeight() const { return m_rowHeight; }
    void setRowHeight(CGFloat height) { m_rowHeight = height; }
    CGFloat sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(CGFloat height) { m_sectionHeaderHeight = height; }
    NSInteger separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(NSInteger style);
    RefPtr<UIColor> separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(NSObject* color);
    RefPtr<UIColor> tintColor() const { return m_tintColor; }
    void setTintColor(NSObject* color);
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool allows) { m_allowsSelectionDuringEditing = allows; }

    void registerClassForCellReuseIdentifier(Class, NSObject* identifier);
    void registerClassForHeaderFooterViewReuseIdentifier(Class, NSObject* identifier);
    // A cell from the pool (sent prepareForReuse), else a new one of the
    // registered class, else nil.
    RefPtr<UITableViewCell> dequeueReusableCellWithIdentifier(NSObject* identifier);
    // As above, but a missing registration is fatal, as on the platform.
    RefPtr<UITableViewCell> dequeueReusableCellWithIdentifierForIndexPath(
        NSObject* identifier, NSObject* indexPath);
    RefPtr<UITableViewHeaderFooterView> dequeueReusableHeaderFooterViewWithIdentifier(NSObject* identifier);

    void reloadData();
    // Whether the data source was read yet: a table reads it on first need.
    bool hasLoadedData() const { return m_loaded; }
    NSInteger numberOfSections();
    NSInteger numberOfRowsInSection(NSInteger section);
    // Only rows and headers in view have one.
    RefPtr<UITableViewCell> cellForRowAtIndexPath(NSObject* indexPath) const;
    RefPtr<UITableViewHeaderFooterView> headerViewForSection(NSInteger section) const;
    RefPtr<NSArray> visibleCells() const;
    RefPtr<NSArray> indexPathsForVisibleRows() const;
    RefPtr<NSIndexPath> indexPathForCell(NSObject* cell) const;
    CGRect rectForRowAtIndexPath(NSObject* indexPath);
    CGRect rectForHeaderInSection(NSInteger section);

    RefPtr<NSIndexPath> indexPathForSelectedRow() const;
    void selectRowAtIndexPathAnimatedScrollPosition(NSObject* indexPath, bool animated, NSInteger position);
    void deselectRowAtIndexPathAnimated(NSObject* indexPath, bool animated);

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing);
    void setEditingAnimated(bool editing, bool animated);

    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPathsWithRowAnimation(NSObject* indexPaths, NSInteger animation);
    void deleteRowsAtIndexPathsWithRowAnimation(NSObject* indexPaths, NSInteger animation);
    void reloadRowsAtIndexPathsWithRowAnimation(NSObject* indexPaths, NSInteger animation);

    void layoutSubviews();
    void drawRect(CGRect);

    // The row's editing style as the delegate gives it (none when the row
    // cannot be edited).
    NSInteger editingStyleForRow(RowKey);
    RefPtr<NSIndexPath> indexPathForRowAtPoint(CGPoint);

    // Touches (UITableView+Touches.cpp).
    void touchesBegan(NSObject* touches, NSObject* event);
    void touchesMoved(NSObject* touches, NSObject* event);
    void touchesEnded(NSObject* touches, NSObject* event);
    void touchesCancelled(NSObject* touches, NSObject* event);
    void handlePan(NSObject* recognizer);
    bool gestureRecognizerShouldBegin(NSObject* recognizer) const;
    void cellAccessoryButtonTapped(UITableViewCell*);
    void cellEditingControlTapped(UITableViewCell*);
    void cellDeleteConfirmationButtonTapped(UITableViewCell*);
    // The row that shows its Delete button, if one does.
    std::optional<RowKey> deleteConfirmationRow() const { return m_deleteConfirmationRow; }
    void setDeleteConfirmationRow(std::optional<RowKey>);
    // The row under the finger, highlighted.
    std::optional<RowKey> touchedRow() const { return m_touchedRow; }

    // The last batch that was applied, in the order given.
    const Update& lastUpdate() const { return m_lastUpdate; }

    static constexpr double rowAnimationDuration = 0.3;

protected:
    UITableView() = default;

private:
    // Where a section's rows lie. Rows of one height, as most tables have,
    // are not listed one by one: a table of a million rows keeps two numbers.
    struct SectionGeometry {
        CGFloat top {0};
        CGFloat headerHeight {0};
        size_t rows {0};
        CGFloat rowHeight {0}; // of every row, unless rowTops lists them
        std::vector<CGFloat> rowTops; // one more than rows: the last is the end

        CGFloat rowsTop() const { return top + headerHeight; }
        CGFloat rowTop(size_t row) const;
        CGFloat end() const { return rowTop(rows); }
        // The first row that ends below y.
        size_t firstRowEndingBelow(CGFloat y) const;
    };

    NSObject* self() { return this; }
    void ensureLoaded();
    NSInteger askNumberOfSections();
    NSInteger askNumberOfRows(NSInteger section);
    void rebuildGeometry();
    CGFloat headerHeight(NSInteger section);
    CGRect headerRect(NSInteger section) const;
    CGRect rowRect(RowKey) const;
    bool isValid(RowKey) const;
    bool canEditRow(RowKey);
    RefPtr<UITableViewCell> makeCell(RowKey);
    void configureCell(UITableViewCell*, RowKey);
    void enqueueCell(RefPtr<UITableViewCell>);
    void enqueueHeader(RefPtr<UIView>);
    void layoutCells(CGRect visible);
    void layoutHeaders(CGRect visible);
    void recordRows(NSObject* indexPaths, NSInteger animation, std::vector<RowChange>&);
    void applyUpdates(Update);
    void removeDeletedCell(RefPtr<UITableViewCell>, NSInteger animation);
    std::optional<RowKey> rowOfCell(const UITableViewCell*) const;
    std::optional<RowKey> rowAt(CGPoint) const;
    bool canSwipeToDelete(RowKey);
    void highlightTouchedRow(bool);
    void selectRowByUser(RowKey);

    NSInteger m_style {UITableViewStylePlain};
    WeakPtr<NSObject> m_dataSource;
    CGFloat m_rowHeight {44};
    CGFloat m_sectionHeaderHeight {22};
    NSInteger m_separatorStyle {UITableViewCellSeparatorStyleSingleLine};
    RefPtr<UIColor> m_separatorColor;
    RefPtr<UIColor> m_tintColor;
    bool m_allowsSelection {true};
    bool m_allowsSelectionDuringEditing {false};
    bool m_editing {false};

    bool m_loaded {false};
    std::vector<NSInteger> m_rowCounts;
    std::vector<SectionGeometry> m_geometry;
    std::optional<RowKey> m_selected;

    std::map<RowKey, RefPtr<UITableViewCell>> m_visibleCells;
    std::map<NSInteger, RefPtr<UIView>> m_visibleHeaders;
    std::unordered_map<std::string, Class> m_cellClasses;
    std::unordered_map<std::string, Class> m_headerClasses;
    std::unordered_map<std::string, std::vector<RefPtr<UITableViewCell>>> m_reusableCells;
    std::unordered_map<std::string, std::vector<RefPtr<UITableViewHeaderFooterView>>> m_reusableHeaders;

    std::optional<RowKey> m_touchedRow;
    std::optional<RowKey> m_deleteConfirmationRow;
    std::optional<RowKey> m_swipedRow;
    bool m_touchEndsConfirmation {false};

    int m_updateDepth {0};
    Update m_pending;
    Update m_lastUpdate;
};
