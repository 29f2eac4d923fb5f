/*
 * Shows a data source's sections and rows in a scroll view, keeping cells only for the rows in
 * view. Loading stores the row counts, turns them into positions and sets the content size; each
 * layout pass then picks the rows and headers that meet the visible area, recycles those that left
 * it and asks for the ones still needed. Selection, editing, highlight and the Delete button are
 * held by the table per row and copied onto cells at layout, so they survive a cell's reuse.
 * Counts, geometry and visible cells must change in that order.
 */
#include "UITableView.h"

#include <runtime/MainThread.h>

#include <algorithm>
#include <cmath>

#include "CGContext.h"
#include "UIGraphics.h"
#include "UITableView+Updates.h"

VM_DEFINE_CLASS(UITableView)

void UITableView::registerClass(rt::ClassBuilder<UITableView>& b)
{
    // The strings are the selectors messages are sent by. Some are sent from this class too, such
    // as initWithFrame:style: and setEditing:animated:, so changing one here means changing its
    // senders.
    b.method<&UITableView::initWithFrame>("initWithFrame:");
    b.method<&UITableView::initWithFrameStyle>("initWithFrame:style:");
    b.method<&UITableView::style>("style");
    b.method<&UITableView::dataSource>("dataSource");
    b.method<&UITableView::setDataSource>("setDataSource:");
    b.method<&UITableView::rowHeight>("rowHeight");
    b.method<&UITableView::setRowHeight>("setRowHeight:");
    b.method<&UITableView::sectionHeaderHeight>("sectionHeaderHeight");
    b.method<&UITableView::setSectionHeaderHeight>("setSectionHeaderHeight:");
    b.method<&UITableView::separatorStyle>("separatorStyle");
    b.method<&UITableView::setSeparatorStyle>("setSeparatorStyle:");
    b.method<&UITableView::separatorColor>("separatorColor");
    b.method<&UITableView::setSeparatorColor>("setSeparatorColor:");
    b.method<&UITableView::tintColor>("tintColor");
    b.method<&UITableView::setTintColor>("setTintColor:");
    b.method<&UITableView::allowsSelection>("allowsSelection");
    b.method<&UITableView::setAllowsSelection>("setAllowsSelection:");
    b.method<&UITableView::allowsSelectionDuringEditing>("allowsSelectionDuringEditing");
    b.method<&UITableView::setAllowsSelectionDuringEditing>("setAllowsSelectionDuringEditing:");
    b.method<&UITableView::registerClassForCellReuseIdentifier>("registerClass:forCellReuseIdentifier:");
    b.method<&UITableView::registerClassForHeaderFooterViewReuseIdentifier>(
        "registerClass:forHeaderFooterViewReuseIdentifier:");
    b.method<&UITableView::dequeueReusableCellWithIdentifier>("dequeueReusableCellWithIdentifier:");
    b.method<&UITableView::dequeueReusableCellWithIdentifierForIndexPath>(
        "dequeueReusableCellWithIdentifier:forIndexPath:");
    b.method<&UITableView::dequeueReusableHeaderFooterViewWithIdentifier>(
        "dequeueReusableHeaderFooterViewWithIdentifier:");
    b.method<&UITableView::reloadData>("reloadData");
    b.method<&UITableView::numberOfSections>("numberOfSections");
    b.method<&UITableView::numberOfRowsInSection>("numberOfRowsInSection:");
    b.method<&UITableView::cellForRowAtIndexPath>("cellForRowAtIndexPath:");
    b.method<&UITableView::headerViewForSection>("headerViewForSection:");
    b.method<&UITableView::visibleCells>("visibleCells");
    b.method<&UITableView::indexPathsForVisibleRows>("indexPathsForVisibleRows");
    b.method<&UITableView::indexPathForCell>("indexPathForCell:");
    b.method<&UITableView::rectForRowAtIndexPath>("rectForRowAtIndexPath:");
    b.method<&UITableView::rectForHeaderInSection>("rectForHeaderInSection:");
    b.method<&UITableView::indexPathForSelectedRow>("indexPathForSelectedRow");
    b.method<&UITableView::selectRowAtIndexPathAnimatedScrollPosition>(
        "selectRowAtIndexPath:animated:scrollPosition:");
    b.method<&UITableView::deselectRowAtIndexPathAnimated>("deselectRowAtIndexPath:animated:");
    b.method<&UITableView::isEditing>("isEditing");
    b.method<&UITableView::setEditing>("setEditing:");
    b.method<&UITableView::setEditingAnimated>("setEditing:animated:");
    b.method<&UITableView::beginUpdates>("beginUpdates");
    b.method<&UITableView::endUpdates>("endUpdates");
    b.method<&UITableView::insertRowsAtIndexPathsWithRowAnimation>(
        "insertRowsAtIndexPaths:withRowAnimation:");
    b.method<&UITableView::deleteRowsAtIndexPathsWithRowAnimation>(
        "deleteRowsAtIndexPaths:withRowAnimation:");
    b.method<&UITableView::reloadRowsAtIndexPathsWithRowAnimation>(
        "reloadRowsAtIndexPaths:withRowAnimation:");
    b.method<&UITableView::layoutSubviews>("layoutSubviews");
    b.method<&UITableView::drawRect>("drawRect:");
    b.method<&UITableView::indexPathForRowAtPoint>("indexPathForRowAtPoint:");
    b.method<&UITableView::touchesBegan>("touchesBegan:withEvent:");
    b.method<&UITableView::touchesMoved>("touchesMoved:withEvent:");
    b.method<&UITableView::touchesEnded>("touchesEnded:withEvent:");
    b.method<&UITableView::touchesCancelled>("touchesCancelled:withEvent:");
    b.method<&UITableView::handlePan>("handlePan:");
    b.method<&UITableView::gestureRecognizerShouldBegin>("gestureRecognizerShouldBegin:");
}

namespace {

// Asked before sending an optional data source or delegate method, so that the table's default
// applies when the method is not there.
bool responds(const RefPtr<NSObject>& object, SEL selector)
{
    return respondsToSelector(object.get(), selector);
}

// A key is the section followed by the row. Nil or an object that is not an index path gives no
// key, which callers treat as no row.
std::optional<UITableView::RowKey> keyOf(const NSObject* object)
{
    auto* path = dynamicDowncast<const NSIndexPath>(object);
    if (!path)
        return std::nullopt;
    return UITableView::RowKey {path->section(), path->row()};
}

// The index path takes the row first and the section second, the reverse of the key's order.
RefPtr<NSIndexPath> pathOf(UITableView::RowKey key)
{
    return NSIndexPath::create(key.second, key.first);
}

// Nil or a non-string gives an empty name, which the registration methods refuse.
std::string identifierOf(const NSObject* object)
{
    auto* string = dynamicDowncast<const NSString>(object);
    return string ? string->utf8() : std::string();
}

} // namespace

RefPtr<NSObject> UITableView::initWithFrame(CGRect frame)
{
    // Sent as a message rather than called, so a subclass that overrides initWithFrame:style: is
    // reached from here as well.
    return msgSend<RefPtr<NSObject>>(
        this, "initWithFrame:style:"_sel, frame, NSInteger(UITableViewStylePlain));
}

RefPtr<NSObject> UITableView::initWithFrameStyle(CGRect frame, NSInteger style)
{
    auto self
        = msgSendSuper<RefPtr<NSObject>>(this, UIScrollView::classObject(), "initWithFrame:"_sel, frame);
    // The superclass may return nil, in which case the fields are left alone and nil is passed on.
    if (!self)
        return nullptr;
    m_style = style;
    m_separatorColor = UIColor::create(0.78, 0.78, 0.8, 1);
    return self;
}

// The table draws the separators itself in drawRect, so a change of style or colour needs a
// redraw, not a layout.
void UITableView::setSeparatorStyle(NSInteger style)
{
    m_separatorStyle = style;
    setNeedsDisplay();
}

void UITableView::setSeparatorColor(NSObject* color)
{
    // Nil or an object that is not a colour leaves no colour, and drawRect then draws no
    // separators.
    m_separatorColor = dynamicDowncast<UIColor>(color);
    setNeedsDisplay();
}

void UITableView::setTintColor(NSObject* color)
{
    m_tintColor = dynamicDowncast<UIColor>(color);
}

// A null class removes the registration. Cells already waiting in the pool under that name stay
// there and are still handed out.
void UITableView::registerClassForCellReuseIdentifier(Class cls, NSObject* identifier)
{
    std::string name = identifierOf(identifier);
    if (name.empty())
        return;
    if (cls)
        m_cellClasses[name] = cls;
    else
        m_cellClasses.erase(name);
}

void UITableView::registerClassForHeaderFooterViewReuseIdentifier(Class cls, NSObject* identifier)
{
    std::string name = identifierOf(identifier);
    if (name.empty())
        return;
    if (cls)
        m_headerClasses[name] = cls;
    else
        m_headerClasses.erase(name);
}

namespace {

// The last view put back under an identifier, made ready for its next use; nil when none waits.
template <typename View> RefPtr<View> takeReusable(std::vector<RefPtr<View>>& pool)
{
    if (pool.empty())
        return nullptr;
    // The view leaves the pool before prepareForReuse runs, so a dequeue made from inside that
    // method cannot get the same view.
    auto view = std::move(pool.back());
    pool.pop_back();
    msgSend(view, "prepareForReuse"_sel);
    return view;
}

// A fresh, uninitialised instance of the class registered for the identifier; nil when none is.
template <typename Classes>
RefPtr<NSObject> allocateRegistered(const Classes& classes, const std::string& name)
{
    auto registered = classes.find(name);
    return registered == classes.end() ? nullptr : msgSend<RefPtr<NSObject>>(registered->second, "alloc"_sel);
}

} // namespace

// A waiting cell is preferred to a new one. A new cell is initialised with the identifier, which
// is what lets enqueueCell file it under the same name later.
RefPtr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(NSObject* identifier)
{
    rt::assertIsMainThread();
    std::string name = identifierOf(identifier);
    if (auto cell = takeReusable(m_reusableCells[name]))
        return cell;
    auto allocated = allocateRegistered(m_cellClasses, name);
    return dynamicDowncast<UITableViewCell>(msgSend<RefPtr<NSObject>>(
        allocated, "initWithStyle:reuseIdentifier:"_sel, NSInteger(UITableViewCellStyleDefault), identifier));
}

// The index path is not used; the cell gets its frame from configureCell during layout. Unlike the
// variant without an index path, this one ends the process instead of returning nil.
RefPtr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifierForIndexPath(
    NSObject* identifier, NSObject*)
{
    auto cell = dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        UITableViewRaiseInconsistency("unable to dequeue a cell with identifier " + identifierOf(identifier)
            + " - must register a nib or a class for the identifier");
    return cell;
}

RefPtr<UITableViewHeaderFooterView> UITableView::dequeueReusableHeaderFooterViewWithIdentifier(
    NSObject* identifier)
{
    rt::assertIsMainThread();
    std::string name = identifierOf(identifier);
    if (auto header = takeReusable(m_reusableHeaders[name]))
        return header;
    auto allocated = allocateRegistered(m_headerClasses, name);
    return dynamicDowncast<UITableViewHeaderFooterView>(
        msgSend<RefPtr<NSObject>>(allocated, "initWithReuseIdentifier:"_sel, identifier));
}

// No data source means no sections, and one that does not implement the method has a single
// section. Negative answers become 0 because callers convert the count to an unsigned size, where
// -1 would turn into a huge number.
NSInteger UITableView::askNumberOfSections()
{
    auto source = m_dataSource.get();
    if (!source)
        return 0;
    if (!responds(source, "numberOfSectionsInTableView:"_sel))
        return 1;
    return std::max<NSInteger>(0, msgSend<NSInteger>(source, "numberOfSectionsInTableView:"_sel, self()));
}

NSInteger UITableView::askNumberOfRows(NSInteger section)
{
    auto source = m_dataSource.get();
    if (!source)
        return 0;
    // This method is required of a data source, so it is sent without asking first.
    return std::max<NSInteger>(
        0, msgSend<NSInteger>(source, "tableView:numberOfRowsInSection:"_sel, self(), section));
}

// The delegate's height wins. Without it the table's own header height counts only when the
// delegate supplies header views; otherwise no space is set aside.
CGFloat UITableView::headerHeight(NSInteger section)
{
    auto delegate = this->delegate();
    if (responds(delegate, "tableView:heightForHeaderInSection:"_sel))
        return std::max(
            0.0, msgSend<CGFloat>(delegate, "tableView:heightForHeaderInSection:"_sel, self(), section));
    return responds(delegate, "tableView:viewForHeaderInSection:"_sel) ? m_sectionHeaderHeight : 0;
}

// Rows of equal height need no table: with rows starting at 20 and 44 high, row 3 starts at 20 + 3
// * 44 = 152. Otherwise the table holds one entry more than there are rows, so asking for the row
// after the last gives the end of the rows in both forms.
CGFloat UITableView::SectionGeometry::rowTop(size_t row) const
{
    return rowTops.empty() ? rowsTop() + rowHeight * CGFloat(row) : rowTops[row];
}

size_t UITableView::SectionGeometry::firstRowEndingBelow(CGFloat y) const
{
    // The search starts at the second entry because entry n + 1 is the end of row n. With tops 0,
    // 44, 144, 188 and y = 44 it finds 144 at index 2 and returns row 1, as row 0 ends exactly at
    // y. At y = 188 it returns 3, the row count, meaning no row.
    if (!rowTops.empty())
        return size_t(std::upper_bound(rowTops.begin() + 1, rowTops.end(), y) - rowTops.begin() - 1);
    // Also keeps a zero height from reaching the division below.
    if (rowHeight <= 0 || y < rowsTop())
        return 0;
    return std::min(rows, size_t(std::floor((y - rowsTop()) / rowHeight)));
}

// Walks all sections from the top down, with y as the running position. It relies on m_rowCounts
// being current, and asks the delegate for every row's height when it implements that method.
void UITableView::rebuildGeometry()
{
    auto delegate = this->delegate();
    bool askHeights = responds(delegate, "tableView:heightForRowAtIndexPath:"_sel);
    m_geometry.assign(m_rowCounts.size(), {});
    CGFloat y = 0;
    for (size_t section = 0; section < m_rowCounts.size(); ++section) {
        auto& geometry = m_geometry[section];
        geometry.top = y;
        geometry.headerHeight = headerHeight(NSInteger(section));
        y += geometry.headerHeight;
        geometry.rows = size_t(std::max<NSInteger>(m_rowCounts[section], 0));
        bool uniform = true;
        // Kept outside the row loop so that each row can pass the previous row's index path object
        // on for reuse instead of starting from none.
        RefPtr<NSIndexPath> path;
        for (size_t row = 0; row < geometry.rows; ++row) {
            CGFloat height = m_rowHeight;
            if (askHeights) {
                path = NSIndexPath::reuse(std::move(path), NSInteger(row), NSInteger(section));
                height = msgSend<CGFloat>(delegate, "tableView:heightForRowAtIndexPath:"_sel, self(),
                    static_cast<NSObject*>(path.get()));
            }
            // A negative height would make the tops run backwards and break the binary search over
            // them.
            height = std::max(0.0, height);
            if (row == 0)
                geometry.rowHeight = height;
            // Tops are stored only from the first height that differs, filling in the earlier rows
            // then. Heights 44, 44, 60 from 0 add nothing for two rows; the third adds 0 and 44,
            // then its own top 88, and the closing entry is 148.
            if (uniform && height != geometry.rowHeight) {
                uniform = false;
                geometry.rowTops.reserve(geometry.rows + 1);
                for (size_t before = 0; before < row; ++before)
                    geometry.rowTops.push_back(geometry.rowsTop() + geometry.rowHeight * CGFloat(before));
            }
            if (!uniform)
                geometry.rowTops.push_back(y);
            y += height;
        }
        if (!uniform)
            geometry.rowTops.push_back(y);
        else
            y = geometry.end();
    }
    setContentSize({bounds().size.width, y});
}

void UITableView::ensureLoaded()
{
    if (!m_loaded)
        reloadData();
}

// Makes no cells itself: it returns the old ones to the pools, reads the counts and leaves the
// rest to the next layout. Selection, highlight and Delete button are dropped because their index
// paths may no longer mean the same rows.
void UITableView::reloadData()
{
    rt::assertIsMainThread();
    // The map is emptied before the loop, so code run by the messages in enqueueCell does not
    // change the map being walked.
    for (auto& [key, cell] : std::exchange(m_visibleCells, {}))
        enqueueCell(cell);
    for (auto& [section, header] : std::exchange(m_visibleHeaders, {}))
        enqueueHeader(header);
    m_selected.reset();
    m_touchedRow.reset();
    m_deleteConfirmationRow.reset();
    // Set before the data source is asked, so that a data source which asks the table for its
    // counts from inside these calls does not start another load.
    m_loaded = true;
    NSInteger sections = askNumberOfSections();
    m_rowCounts.assign(size_t(sections), 0);
    for (NSInteger section = 0; section < sections; ++section)
        m_rowCounts[size_t(section)] = askNumberOfRows(section);
    rebuildGeometry();
    setNeedsLayout();
    setNeedsDisplay();
}

NSInteger UITableView::numberOfSections()
{
    ensureLoaded();
    return NSInteger(m_rowCounts.size());
}

// A section out of range has 0 rows rather than being an error.
NSInteger UITableView::numberOfRowsInSection(NSInteger section)
{
    ensureLoaded();
    return section >= 0 && size_t(section) < m_rowCounts.size() ? m_rowCounts[size_t(section)] : 0;
}

bool UITableView::isValid(RowKey key) const
{
    return key.first >= 0 && size_t(key.first) < m_rowCounts.size() && key.second >= 0
        && key.second < m_rowCounts[size_t(key.first)];
}

CGRect UITableView::rowRect(RowKey key) const
{
    // The geometry is checked too, because the counts are replaced before it is rebuilt and it may
    // still have fewer sections.
    if (!isValid(key) || size_t(key.first) >= m_geometry.size())
        return CGRectZero;
    auto& geometry = m_geometry[size_t(key.first)];
    CGFloat top = geometry.rowTop(size_t(key.second));
    // The height is the distance to the next row's top, which exists for the last row as well.
    return {{0, top}, {bounds().size.width, geometry.rowTop(size_t(key.second) + 1) - top}};
}

CGRect UITableView::headerRect(NSInteger section) const
{
    if (section < 0 || size_t(section) >= m_geometry.size())
        return CGRectZero;
    auto& geometry = m_geometry[size_t(section)];
    CGFloat y = geometry.top;
    if (m_style == UITableViewStylePlain) {
        // A plain table's header stays at the top while its section is in view.
        CGFloat visibleTop = contentOffset().y + contentInset().top;
        CGFloat sectionEnd = geometry.end();
        // Take a section from 100 to 500 with a 30 high header. With the visible top at 50 the
        // header sits at 100, at 200 it sits at 200, and at 490 it stops at 470, so the section's
        // end pushes it out.
        y = std::max(y, std::min(visibleTop, sectionEnd - geometry.headerHeight));
    }
    return {{0, y}, {bounds().size.width, geometry.headerHeight}};
}

CGRect UITableView::rectForRowAtIndexPath(NSObject* indexPath)
{
    ensureLoaded();
    auto key = keyOf(indexPath);
    return key ? rowRect(*key) : CGRectZero;
}

CGRect UITableView::rectForHeaderInSection(NSInteger section)
{
    ensureLoaded();
    return headerRect(section);
}

// Looks among the visible cells only; a row scrolled out of view gives nil and no cell is made for
// it.
RefPtr<UITableViewCell> UITableView::cellForRowAtIndexPath(NSObject* indexPath) const
{
    auto key = keyOf(indexPath);
    if (!key)
        return nullptr;
    auto found = m_visibleCells.find(*key);
    return found == m_visibleCells.end() ? nullptr : found->second;
}

// The delegate may supply any view as a header; one that is not a header-footer view gives nil
// here although it is on screen.
RefPtr<UITableViewHeaderFooterView> UITableView::headerViewForSection(NSInteger section) const
{
    auto found = m_visibleHeaders.find(section);
    return found == m_visibleHeaders.end()
        ? nullptr
        : RefPtr<UITableViewHeaderFooterView>(
            dynamicDowncast<UITableViewHeaderFooterView>(found->second.get()));
}

RefPtr<NSArray> UITableView::visibleCells() const
{
    NSArray::Objects cells;
    for (auto& [key, cell] : m_visibleCells)
        cells.push_back(cell);
    return NSArray::create(std::move(cells));
}

RefPtr<NSArray> UITableView::indexPathsForVisibleRows() const
{
    NSArray::Objects paths;
    for (auto& [key, cell] : m_visibleCells)
        paths.push_back(pathOf(key));
    return NSArray::create(std::move(paths));
}

// Compares by identity, so a cell that is waiting in a pool has no index path.
RefPtr<NSIndexPath> UITableView::indexPathForCell(NSObject* cell) const
{
    for (auto& [key, visible] : m_visibleCells) {
        if (visible.get() == cell)
            return pathOf(key);
    }
    return nullptr;
}

RefPtr<NSIndexPath> UITableView::indexPathForSelectedRow() const
{
    return m_selected ? pathOf(*m_selected) : nullptr;
}

// Sends no delegate messages and ignores the scroll position. A nil or invalid path still clears
// the current selection. A row out of view is only recorded here, and configureCell marks its cell
// when it appears.
void UITableView::selectRowAtIndexPathAnimatedScrollPosition(NSObject* indexPath, bool animated, NSInteger)
{
    rt::assertIsMainThread();
    ensureLoaded();
    auto key = keyOf(indexPath);
    if (m_selected && (!key || *m_selected != *key)) {
        if (auto cell = cellForRowAtIndexPath(pathOf(*m_selected).get()))
            msgSend(cell, "setSelected:animated:"_sel, false, animated);
        m_selected.reset();
    }
    if (!key || !isValid(*key))
        return;
    m_selected = key;
    if (auto cell = cellForRowAtIndexPath(indexPath))
        msgSend(cell, "setSelected:animated:"_sel, true, animated);
}

// Does nothing unless the path is the selected row, so a late call for an earlier row cannot clear
// a newer selection.
void UITableView::deselectRowAtIndexPathAnimated(NSObject* indexPath, bool animated)
{
    rt::assertIsMainThread();
    auto key = keyOf(indexPath);
    if (!key || !m_selected || *m_selected != *key)
        return;
    m_selected.reset();
    if (auto cell = cellForRowAtIndexPath(indexPath))
        msgSend(cell, "setSelected:animated:"_sel, false, animated);
}

void UITableView::setEditing(bool editing)
{
    // Goes through the animated form as a message, so a subclass needs to override only that one
    // to see both.
    msgSend(this, "setEditing:animated:"_sel, editing, false);
}

void UITableView::setEditingAnimated(bool editing, bool animated)
{
    rt::assertIsMainThread();
    if (m_editing == editing)
        return;
    m_editing = editing;
    // A Delete button opened by a swipe or in editing mode does not carry over the change of mode.
    setDeleteConfirmationRow(std::nullopt);
    for (auto& [key, cell] : m_visibleCells) {
        // The style is set before the editing message so that it is in place when the cell changes
        // mode. Rows out of view are brought up to date by configureCell.
        cell->setTableEditingStyle(editing ? editingStyleForRow(key) : UITableViewCellEditingStyleNone);
        msgSend(cell, "setEditing:animated:"_sel, editing && canEditRow(key), animated);
    }
    setNeedsLayout();
}

// The data source's own answer decides. Without one, rows can be edited exactly when the data
// source can commit an edit.
bool UITableView::canEditRow(RowKey key)
{
    auto source = m_dataSource.get();
    if (responds(source, "tableView:canEditRowAtIndexPath:"_sel))
        return msgSend<bool>(source, "tableView:canEditRowAtIndexPath:"_sel, self(), pathOf(key).get());
    return responds(source, "tableView:commitEditingStyle:forRowAtIndexPath:"_sel);
}

// Validity and permission come first, so the delegate is not asked about rows that cannot be
// edited. Without an answer from it, the style is delete.
NSInteger UITableView::editingStyleForRow(RowKey key)
{
    if (!isValid(key) || !canEditRow(key))
        return UITableViewCellEditingStyleNone;
    auto delegate = this->delegate();
    if (responds(delegate, "tableView:editingStyleForRowAtIndexPath:"_sel))
        return msgSend<NSInteger>(
            delegate, "tableView:editingStyleForRowAtIndexPath:"_sel, self(), pathOf(key).get());
    return UITableViewCellEditingStyleDelete;
}

RefPtr<UITableViewCell> UITableView::makeCell(RowKey key)
{
    auto source = m_dataSource.get();
    auto object = msgSend<RefPtr<NSObject>>(
        source, "tableView:cellForRowAtIndexPath:"_sel, self(), pathOf(key).get());
    auto cell = dynamicDowncast<UITableViewCell>(object);
    // The data source must return a cell; nil or another object ends the process.
    if (!cell)
        UITableViewRaiseInconsistency("UITableView (" + std::string(object_getClassName(this))
            + ") failed to obtain a cell from its dataSource ("
            + (source ? object_getClassName(source.get()) : "nil") + ")");
    auto delegate = this->delegate();
    // The delegate is told before the cell is put into the table and before configureCell runs, so
    // a frame or selection it sets here is replaced by the table's.
    if (responds(delegate, "tableView:willDisplayCell:forRowAtIndexPath:"_sel))
        msgSend(delegate, "tableView:willDisplayCell:forRowAtIndexPath:"_sel, self(), cell.get(),
            pathOf(key).get());
    return cell;
}

// Runs for every visible cell on each layout pass, so selection and editing are compared first and
// sent only when they differ. The highlight is only switched on here; enqueueCell switches it off
// for a cell that leaves.
void UITableView::configureCell(UITableViewCell* cell, RowKey key)
{
    msgSend(cell, "setFrame:"_sel, rowRect(key));
    bool editing = m_editing && canEditRow(key);
    cell->setTableEditingStyle(editing ? editingStyleForRow(key) : UITableViewCellEditingStyleNone);
    if (cell->isEditing() != editing)
        msgSend(cell, "setEditing:animated:"_sel, editing, false);
    bool selected = m_selected && *m_selected == key;
    if (cell->isSelected() != selected)
        msgSend(cell, "setSelected:animated:"_sel, selected, false);
    cell->setShowingDeleteConfirmation(m_deleteConfirmationRow == key);
    if (m_touchedRow == key && !cell->isHighlighted())
        msgSend(cell, "setHighlighted:animated:"_sel, true, false);
}

// Clears what the row left on the cell, so that the next row does not show it. A cell without a
// reuse identifier is not kept.
void UITableView::enqueueCell(RefPtr<UITableViewCell> cell)
{
    msgSend(cell, "removeFromSuperview"_sel);
    if (cell->isSelected())
        msgSend(cell, "setSelected:animated:"_sel, false, false);
    if (cell->isHighlighted())
        msgSend(cell, "setHighlighted:animated:"_sel, false, false);
    cell->setShowingDeleteConfirmation(false);
    if (auto identifier = cell->reuseIdentifier())
        m_reusableCells[identifier->utf8()].push_back(std::move(cell));
}

void UITableView::enqueueHeader(RefPtr<UIView> view)
{
    msgSend(view, "removeFromSuperview"_sel);
    // Only header-footer views carry a reuse identifier; any other view from the delegate is just
    // taken out of the table.
    RefPtr<UITableViewHeaderFooterView> header = dynamicDowncast<UITableViewHeaderFooterView>(view.get());
    if (!header)
        return;
    if (auto identifier = header->reuseIdentifier())
        m_reusableHeaders[identifier->utf8()].push_back(std::move(header));
}

void UITableView::layoutCells(CGRect visible)
{
    CGFloat top = visible.origin.y;
    CGFloat bottom = top + visible.size.height;
    // For rows 44 high from 0 and a visible range of 100 to 200, these are row 2 (88 to 132) up to
    // row 4, which starts at 176. Rows that only touch an edge are left out.
    std::vector<RowKey> wanted;
    for (size_t section = 0; section < m_geometry.size(); ++section) {
        auto& geometry = m_geometry[section];
        if (geometry.rows == 0 || geometry.end() <= top || geometry.rowsTop() >= bottom)
            continue;
        // The first row that ends below the top, up to the last that starts above the bottom.
        for (size_t row = geometry.firstRowEndingBelow(top);
             row < geometry.rows && geometry.rowTop(row) < bottom; ++row)
            wanted.push_back({NSInteger(section), NSInteger(row)});
    }
    std::map<RowKey, RefPtr<UITableViewCell>> next;
    for (auto& key : wanted) {
        auto found = m_visibleCells.find(key);
        if (found != m_visibleCells.end()) {
            next.emplace(key, std::move(found->second));
            m_visibleCells.erase(found);
        }
    }
    // What remains has scrolled out of view. It goes to the pools before new cells are made, so
    // the data source can dequeue these very cells for the rows coming in.
    for (auto& [key, cell] : std::exchange(m_visibleCells, {}))
        enqueueCell(cell);
    for (auto& key : wanted) {
        auto& cell = next[key];
        if (!cell) {
            cell = makeCell(key);
            // Index 0 puts the cell beneath the headers and the other subviews.
            insertSubviewAtIndex(cell.get(), 0);
        } else if (cell->superview().get() != this)
            insertSubviewAtIndex(cell.get(), 0);
        configureCell(cell.get(), key);
    }
    // Until this point m_visibleCells is empty, so a data source that asks for a visible cell
    // while cells are being made gets nil.
    m_visibleCells = std::move(next);
}

void UITableView::layoutHeaders(CGRect visible)
{
    auto delegate = this->delegate();
    bool hasViews = responds(delegate, "tableView:viewForHeaderInSection:"_sel);
    std::map<NSInteger, RefPtr<UIView>> next;
    std::vector<NSInteger> wanted;
    // Without a delegate that supplies views nothing is wanted, and the headers still on screen
    // are all recycled below.
    for (size_t section = 0; hasViews && section < m_geometry.size(); ++section) {
        CGRect rect = headerRect(NSInteger(section));
        if (rect.size.height <= 0 || rect.origin.y >= visible.origin.y + visible.size.height
            || rect.origin.y + rect.size.height <= visible.origin.y)
            continue;
        wanted.push_back(NSInteger(section));
        auto found = m_visibleHeaders.find(NSInteger(section));
        if (found != m_visibleHeaders.end()) {
            next.emplace(found->first, std::move(found->second));
            m_visibleHeaders.erase(found);
        }
    }
    for (auto& [section, header] : std::exchange(m_visibleHeaders, {}))
        enqueueHeader(header);
    for (NSInteger section : wanted) {
        auto& header = next[section];
        if (!header)
            header
                = msgSend<RefPtr<UIView>>(delegate, "tableView:viewForHeaderInSection:"_sel, self(), section);
        // The delegate may have no view for a section. The lookup above has already made an entry,
        // which must go so that the map holds no empty views; the delegate is asked again at the
        // next pass.
        if (!header) {
            next.erase(section);
            continue;
        }
        // Set on every pass, also for kept headers, because a plain table's header moves as the
        // content scrolls.
        msgSend(header, "setFrame:"_sel, headerRect(section));
        // Headers lie over the rows, which come in under everything.
        if (header->superview().get() != this)
            addSubview(header.get());
    }
    m_visibleHeaders = std::move(next);
}

void UITableView::layoutSubviews()
{
    rt::assertIsMainThread();
    msgSendSuper(this, UIScrollView::classObject(), "layoutSubviews"_sel);
    // A table that was not loaded explicitly loads at its first layout, and the geometry used
    // below exists from here on.
    ensureLoaded();
    // Only the width follows a change of bounds; the height stays as rebuildGeometry computed it,
    // and row heights are not asked for again.
    if (contentSize().width != bounds().size.width)
        setContentSize({bounds().size.width, contentSize().height});
    // The origin of a scroll view's bounds is its content offset, so the bounds are the visible
    // area in the coordinates the geometry uses.
    CGRect visible = bounds();
    layoutCells(visible);
    layoutHeaders(visible);
}

void UITableView::drawRect(CGRect)
{
    if (m_separatorStyle != UITableViewCellSeparatorStyleSingleLine || !m_separatorColor)
        return;
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGContextSetFillColorWithColor(context, m_separatorColor->CGColor());
    for (auto& [key, cell] : m_visibleCells) {
        CGRect row = rowRect(key);
        CGFloat inset = cell->separatorInset().left;
        // The line takes the last half point inside the row. For a row from 44 to 88, 320 wide
        // with an inset of 15, it starts at x = 15, y = 87.5 and is 305 wide.
        CGContextFillRect(
            context, CGRectMake(inset, row.origin.y + row.size.height - 0.5, row.size.width - inset, 0.5));
    }
}
