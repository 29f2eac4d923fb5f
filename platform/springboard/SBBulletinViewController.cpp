#include "SBBulletinViewController.h"

#include <runtime/MainThread.h>

#include <uikit/UIApplication.h>
#include <uikit/UIColor.h>
#include <uikit/UILabel.h>

#include <algorithm>

#include "SBNotificationCenterHeaderView.h"

VM_DEFINE_CLASS(SBBulletinViewController)

void SBBulletinViewController::registerClass(rt::ClassBuilder<SBBulletinViewController>& b)
{
    using C = SBBulletinViewController;
    // The methods below reach one another by these selector strings, so a name changed here must
    // also be changed in the msgSend calls that use it.
    b.method<&C::initWithNibNameBundle>("initWithNibName:bundle:");
    b.method<&C::delegate>("delegate");
    b.method<&C::setDelegate>("setDelegate:");
    b.method<&C::sections>("sections");
    b.method<&C::hasContent>("hasContent");
    b.method<&C::viewDidLoad>("viewDidLoad");
    // The table calls its data source and delegate by these selectors, so their spelling has to
    // match the UIKit protocols exactly.
    b.method<&C::numberOfSectionsInTableView>("numberOfSectionsInTableView:");
    b.method<&C::numberOfRowsInSection>("tableView:numberOfRowsInSection:");
    b.method<&C::cellForRowAtIndexPath>("tableView:cellForRowAtIndexPath:");
    b.method<&C::heightForRowAtIndexPath>("tableView:heightForRowAtIndexPath:");
    b.method<&C::didSelectRowAtIndexPath>("tableView:didSelectRowAtIndexPath:");
    b.method<&C::shouldHighlightRowAtIndexPath>("tableView:shouldHighlightRowAtIndexPath:");
    b.method<&C::viewForHeaderInSection>("tableView:viewForHeaderInSection:");
    b.method<&C::heightForHeaderInSection>("tableView:heightForHeaderInSection:");
    b.method<&C::canEditRowAtIndexPath>("tableView:canEditRowAtIndexPath:");
    b.method<&C::commitEditingStyle>("tableView:commitEditingStyle:forRowAtIndexPath:");
    b.method<&C::insertSectionBeforeSection>("insertSection:beforeSection:");
    b.method<&C::moveSectionBeforeSection>("moveSection:beforeSection:");
    b.method<&C::removeSection>("removeSection:");
    b.method<&C::replaceWithSectionSection>("replaceWithSection:section:");
    b.method<&C::reloadSections>("reloadSections:");
    b.method<&C::reloadBulletinsInSection>("reloadBulletins:inSection:");
    b.method<&C::replaceWithBulletinBulletinInSection>("replaceWithBulletin:bulletin:inSection:");
    b.method<&C::moveBulletinInSectionBeforeBulletinInSection>(
        "moveBulletin:inSection:beforeBulletin:inSection:");
    b.method<&C::removeBulletinInSection>("removeBulletin:inSection:");
    b.method<&C::addBulletinInSection>("addBulletin:inSection:");
    b.method<&C::insertBulletinBeforeBulletinInSection>("insertBulletin:beforeBulletin:inSection:");
    // The underscored selectors are the steps of an update. For example,
    // insertSection:beforeSection: sends _performInsertionOperation:, whose operation sends
    // _insertSection:atIndex:dryRun: once for each run.
    b.method<&C::performReplacementOperation>("_performReplacementOperation:");
    b.method<&C::performMoveOperation>("_performMoveOperation:");
    b.method<&C::performRemovalOperation>("_performRemovalOperation:");
    b.method<&C::performInsertionOperation>("_performInsertionOperation:");
    b.method<&C::replaceWithBulletinBulletinInSectionDryRun>(
        "_replaceWithBulletin:bulletin:inSection:dryRun:");
    b.method<&C::moveBulletinFromSectionToIndexInSectionDryRun>(
        "_moveBulletin:fromSection:toIndex:inSection:dryRun:");
    b.method<&C::removeBulletinFromSectionDryRun>("_removeBulletin:fromSection:dryRun:");
    b.method<&C::insertBulletinAtIndexInSectionDryRun>("_insertBulletin:atIndex:inSection:dryRun:");
    b.method<&C::removeChildBulletinIfPossible>("removeChildBulletinIfPossible:");
    b.method<&C::addChildBulletinIfPossible>("addChildBulletinIfPossible:");
    b.method<&C::replaceWithSectionSectionDryRun>("_replaceWithSection:section:dryRun:");
    b.method<&C::moveSectionToIndexDryRun>("_moveSection:toIndex:dryRun:");
    b.method<&C::insertSectionAtIndexDryRun>("_insertSection:atIndex:dryRun:");
    b.method<&C::removeSectionDryRun>("_removeSection:dryRun:");
}

namespace {

// The same two strings must be used to register the classes in viewDidLoad and to dequeue the
// views later.
const char* const cellIdentifier = "SBBulletinCell";
const char* const headerIdentifier = "SBBulletinSectionHeader";
// Marks the label inside a cell so that a reused cell can find it again. It is not 0 because that
// is the default tag of every view.
constexpr NSInteger cellLabelTag = 1;

NSInteger rowOf(const NSObject* indexPath)
{
    auto* path = dynamicDowncast<const NSIndexPath>(indexPath);
    return path ? path->row() : -1;
}

NSInteger sectionOf(const NSObject* indexPath)
{
    auto* path = dynamicDowncast<const NSIndexPath>(indexPath);
    return path ? path->section() : -1;
}

} // namespace

RefPtr<NSObject> SBBulletinViewController::initWithNibNameBundle(NSObject* nibName, NSObject* bundle)
{
    // Starts the method lookup at the superclass; sending the selector to this object normally
    // would come back to this method.
    return msgSendSuper<RefPtr<NSObject>>(
        this, UITableViewController::classObject(), "initWithNibName:bundle:"_sel, nibName, bundle);
}

// A section without bulletins does not count as content, so this can be false while the table
// still has sections.
bool SBBulletinViewController::hasContent() const
{
    return std::any_of(
        m_sections.begin(), m_sections.end(), [](auto& section) { return !section->bulletinList().empty(); });
}

void SBBulletinViewController::viewDidLoad()
{
    // The superclass goes first, so that its own set-up is done before the table is changed here.
    msgSendSuper(this, UITableViewController::classObject(), "viewDidLoad"_sel);
    auto table = msgSend<RefPtr<UITableView>>(this, "tableView"_sel);
    msgSend(table, "setBackgroundColor:"_sel, UIColor::clearColor(nullptr).get());
    // Registration has to come before the first dequeue. With a class registered, the table makes
    // a new view itself when it has none to reuse.
    msgSend(table, "registerClass:forCellReuseIdentifier:"_sel, UITableViewCell::classObject(),
        NSString::create(cellIdentifier).get());
    msgSend(table, "registerClass:forHeaderFooterViewReuseIdentifier:"_sel,
        SBNotificationCenterHeaderView::classObject(), NSString::create(headerIdentifier).get());
}

// Null for a negative index or one past the end, so callers test the pointer instead of the range.
// The pointer is borrowed from m_sections; hold a RefPtr if the section may be removed while it is
// in use.
SBBulletinSectionInfo* SBBulletinViewController::sectionAt(NSInteger index) const
{
    return index >= 0 && size_t(index) < m_sections.size() ? m_sections[size_t(index)].get() : nullptr;
}

// Finds a section by its identifier, so a caller may pass another object that stands for the same
// section. Null gives NSNotFound.
NSUInteger SBBulletinViewController::indexOfSection(const NSObject* section) const
{
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (section && m_sections[i]->isEqual(section))
            return i;
    }
    return NSNotFound;
}

NSInteger SBBulletinViewController::numberOfSectionsInTableView(NSObject*)
{
    return NSInteger(m_sections.size());
}

// Counts only the section's own list. Children of a bulletin add no rows, and an unknown section
// has none.
NSInteger SBBulletinViewController::numberOfRowsInSection(NSObject*, NSInteger section)
{
    auto* info = sectionAt(section);
    return info ? NSInteger(info->bulletinList().size()) : 0;
}

RefPtr<UITableViewCell> SBBulletinViewController::cellForRowAtIndexPath(NSObject* table, NSObject* indexPath)
{
    auto cell = msgSend<RefPtr<UITableViewCell>>(
        table, "dequeueReusableCellWithIdentifier:"_sel, NSString::create(cellIdentifier).get());
    if (!cell)
        return nullptr;
    msgSend(cell, "setBackgroundColor:"_sel, UIColor::clearColor(nullptr).get());
    auto label = dynamicDowncast<UILabel>(
        msgSend<RefPtr<UIView>>(cell->contentView(), "viewWithTag:"_sel, cellLabelTag));
    // The label is built once for each cell. A reused cell already carries it, and adding another
    // would draw one text over the other.
    if (!label) {
        label = makeView<UILabel>(CGRectMake(15, 0, 290, rowHeight));
        label->setTag(cellLabelTag);
        msgSend(label, "setTextColor:"_sel, UIColor::whiteColor(nullptr).get());
        msgSend(label, "setBackgroundColor:"_sel, UIColor::clearColor(nullptr).get());
        // Two lines leave room for the title and, below it, the message.
        msgSend(label, "setNumberOfLines:"_sel, NSInteger(2));
        msgSend(cell->contentView(), "addSubview:"_sel, label.get());
    }
    // Stays null when the path points at no row. The text is then empty, which also wipes what a
    // reused cell showed before.
    RefPtr<SBBulletinInfo> bulletin;
    // The row is checked for being negative before the cast to size_t. The static_cast relies on
    // the list holding only SBBulletinInfo objects, which the insert and replace operations check
    // before they store one.
    if (auto* section = sectionAt(sectionOf(indexPath));
        section && rowOf(indexPath) >= 0 && size_t(rowOf(indexPath)) < section->bulletinList().size())
        bulletin = static_cast<SBBulletinInfo*>(section->bulletinList()[size_t(rowOf(indexPath))].get());
    std::string text;
    if (bulletin) {
        text = bulletin->title()->utf8();
        // A title "Mail" with the message "Hello" becomes "Mail", a line break and "Hello".
        // Without a message the line break is left out too.
        if (!bulletin->message()->utf8().empty())
            text += "\n" + bulletin->message()->utf8();
    }
    msgSend(label, "setText:"_sel, NSString::create(text).get());
    return cell;
}

CGFloat SBBulletinViewController::heightForRowAtIndexPath(NSObject*, NSObject*)
{
    return rowHeight;
}

void SBBulletinViewController::didSelectRowAtIndexPath(NSObject* table, NSObject* indexPath)
{
    // Done before any check, so the row does not stay selected when there is nothing to open.
    msgSend(table, "deselectRowAtIndexPath:animated:"_sel, indexPath, true);
    auto* section = sectionAt(sectionOf(indexPath));
    NSInteger row = rowOf(indexPath);
    // The path is checked against the current list, so a row that has gone is ignored.
    if (!section || row < 0 || size_t(row) >= section->bulletinList().size())
        return;
    auto* bulletin = static_cast<SBBulletinInfo*>(section->bulletinList()[size_t(row)].get());
    // A bulletin without a URL does nothing more on a tap.
    if (auto url = bulletin->defaultActionURL())
        msgSend<bool>(UIApplication::sharedApplication(), "openURL:"_sel, url.get());
}

bool SBBulletinViewController::shouldHighlightRowAtIndexPath(NSObject*, NSObject*)
{
    return true;
}

RefPtr<UIView> SBBulletinViewController::viewForHeaderInSection(NSObject* table, NSInteger index)
{
    auto* section = sectionAt(index);
    auto header = msgSend<RefPtr<SBNotificationCenterHeaderView>>(table,
        "dequeueReusableHeaderFooterViewWithIdentifier:"_sel, NSString::create(headerIdentifier).get());
    // Without a section the header is returned with its title and button untouched; without a
    // header the result is null.
    if (!header || !section)
        return header;
    msgSend(header, "setTitle:"_sel, section->displayName().get());
    msgSend(header, "setHasClearButton:"_sel, true);
    // The block is handed to the header, which belongs to this controller's own table. A strong
    // reference in it could keep the controller alive through its own view.
    WeakPtr<SBBulletinViewController> weakSelf = this;
    // The block keeps the section itself and not its index, since the index shifts when sections
    // are inserted, moved or removed. removeSection: looks up the position at the time of the tap.
    RefPtr<SBBulletinSectionInfo> cleared = section;
    msgSend(header, "setTarget:forClearButtonAction:"_sel, static_cast<NSObject*>(this),
        SBNotificationCenterHeaderView::Block([weakSelf, cleared] {
            // Nothing happens if the controller has gone by then. Otherwise the reference obtained
            // here is used for the call.
            if (auto self = weakSelf.get())
                msgSend(self, "removeSection:"_sel, cleared.get());
        }));
    return header;
}

CGFloat SBBulletinViewController::heightForHeaderInSection(NSObject*, NSInteger)
{
    return headerHeight;
}

bool SBBulletinViewController::canEditRowAtIndexPath(NSObject*, NSObject*)
{
    return false;
}

// Has nothing to commit, since canEditRowAtIndexPath refuses every row.
void SBBulletinViewController::commitEditingStyle(NSObject*, NSInteger, NSObject*)
{
}

RefPtr<UITableView> SBBulletinViewController::loadedTable()
{
    // Asked first because getting the table from a table view controller loads its view, and an
    // update should not cause that.
    if (!msgSend<bool>(this, "isViewLoaded"_sel))
        return nullptr;
    return msgSend<RefPtr<UITableView>>(this, "tableView"_sel);
}

void SBBulletinViewController::reloadTable()
{
    // Skipping the reload loses nothing: a table loaded later reads m_sections as it is then.
    if (auto table = loadedTable())
        msgSend(table, "reloadData"_sel);
}

// Sends one row selector for several rows of a single section. The section's list must already be
// changed when this is called, because UIKit compares the new row count with the old one plus the
// rows inserted and minus those deleted, and raises an exception if they disagree.
void SBBulletinViewController::updateRows(SEL selector, NSInteger section, std::vector<NSUInteger> rows)
{
    auto table = loadedTable();
    if (!table)
        return;
    NSArray::Objects paths;
    // Rows 0 and 2 of section 1 become the index paths (1, 0) and (1, 2), sent together in one
    // array.
    for (NSUInteger row : rows)
        paths.push_back(NSIndexPath::create(NSInteger(row), section));
    msgSend(table, selector, NSArray::create(std::move(paths)).get(),
        NSInteger(UITableViewRowAnimationAutomatic));
}

// The four kinds of operation: a dry run, then the change itself.
bool SBBulletinViewController::performReplacementOperation(Operation operation)
{
    // m_sections has no lock, so updates must stay on the main thread, where the table is used as
    // well.
    rt::assertIsMainThread();
    // The && chain stops at the first false. An empty operation is not called, one that fails its
    // dry run is not called again, and otherwise the answer is that of the real run.
    return operation && operation(true) && operation(false);
}

// Runs the same steps as a replacement, under its own selector, so a hook on this one sees only
// moves.
bool SBBulletinViewController::performMoveOperation(Operation operation)
{
    rt::assertIsMainThread();
    return operation && operation(true) && operation(false);
}

bool SBBulletinViewController::performRemovalOperation(Operation operation)
{
    rt::assertIsMainThread();
    // The operation judges its arguments again on the real run, so it does not depend on anything
    // remembered from the dry run.
    return operation && operation(true) && operation(false);
}

bool SBBulletinViewController::performInsertionOperation(Operation operation)
{
    rt::assertIsMainThread();
    // The result tells the sender whether the insertion was done; the public methods above and
    // below ignore it.
    return operation && operation(true) && operation(false);
}

// Sections.

bool SBBulletinViewController::insertSectionAtIndexDryRun(NSObject* object, NSUInteger index, bool dryRun)
{
    RefPtr<SBBulletinSectionInfo> section = dynamicDowncast<SBBulletinSectionInfo>(object);
    if (!section || indexOfSection(section.get()) != NSUInteger(NSNotFound) || index > m_sections.size())
        return false;
    if (!dryRun) {
        m_sections.insert(m_sections.begin() + NSInteger(index), section);
        reloadTable();
    }
    return true;
}

bool SBBulletinViewController::removeSectionDryRun(NSObject* section, bool dryRun)
{
    NSUInteger index = indexOfSection(section);
    if (index == NSUInteger(NSNotFound))
        return false;
    if (!dryRun) {
        // Drops the controller's reference only. The operation that led here still holds the
        // object it was given.
        m_sections.erase(m_sections.begin() + NSInteger(index));
        reloadTable();
    }
    return true;
}

bool SBBulletinViewController::moveSectionToIndexDryRun(NSObject* section, NSUInteger index, bool dryRun)
{
    NSUInteger from = indexOfSection(section);
    // The index is the final position, counted with the section already taken out, so it must be
    // below the size. A move to the place the section already has does not apply and causes no
    // reload.
    if (from == NSUInteger(NSNotFound) || index >= m_sections.size() || index == from)
        return false;
    if (!dryRun) {
        // The copy keeps the section alive between the erase and the insert. With A, B, C, moving
        // A to index 2 first leaves B, C and then gives B, C, A.
        auto moved = m_sections[from];
        m_sections.erase(m_sections.begin() + NSInteger(from));
        m_sections.insert(m_sections.begin() + NSInteger(index), moved);
        reloadTable();
    }
    return true;
}

bool SBBulletinViewController::replaceWithSectionSectionDryRun(
    NSObject* replacement, NSObject* section, bool dryRun)
{
    RefPtr<SBBulletinSectionInfo> incoming = dynamicDowncast<SBBulletinSectionInfo>(replacement);
    NSUInteger index = indexOfSection(section);
    NSUInteger existing = indexOfSection(replacement);
    if (!incoming || index == NSUInteger(NSNotFound)
        || (existing != NSUInteger(NSNotFound) && existing != index))
        return false;
    if (!dryRun) {
        m_sections[index] = incoming;
        reloadTable();
    }
    return true;
}

void SBBulletinViewController::insertSectionBeforeSection(NSObject* section, NSObject* before)
{
    // A null section to insert before means the end. One that is not found is treated the same way
    // just below, so the new section is appended and not dropped.
    NSUInteger index = before ? indexOfSection(before) : m_sections.size();
    if (index == NSUInteger(NSNotFound))
        index = m_sections.size();
    // The operation holds strong references to the controller and the section, so both stay alive
    // however long the receiver of the message keeps it.
    RefPtr<SBBulletinViewController> self = this;
    RefPtr<NSObject> inserted = section;
    msgSend<bool>(this, "_performInsertionOperation:"_sel, Operation([self, inserted, index](bool dryRun) {
        return msgSend<bool>(self, "_insertSection:atIndex:dryRun:"_sel, inserted.get(), index, dryRun);
    }));
}

void SBBulletinViewController::moveSectionBeforeSection(NSObject* section, NSObject* before)
{
    // With A, B, C, moving A before C finds from 0 and to 2. Taking A out shifts C to 1, so the
    // index is 1 and the result B, A, C. With a null target, to is 3 and the index 2, the last
    // place. Moving a section before itself or before its direct follower gives its own index,
    // which the dry run refuses.
    NSUInteger from = indexOfSection(section);
    NSUInteger to = before ? indexOfSection(before) : m_sections.size();
    if (from == NSUInteger(NSNotFound) || to == NSUInteger(NSNotFound))
        return;
    // Before the section that follows once this one is taken out.
    NSUInteger index = to > from ? to - 1 : to;
    RefPtr<SBBulletinViewController> self = this;
    RefPtr<NSObject> moved = section;
    msgSend<bool>(this, "_performMoveOperation:"_sel, Operation([self, moved, index](bool dryRun) {
        return msgSend<bool>(self, "_moveSection:toIndex:dryRun:"_sel, moved.get(), index, dryRun);
    }));
}

// Makes no lookup of its own; the dry run refuses a section that is null or unknown.
void SBBulletinViewController::removeSection(NSObject* section)
{
    RefPtr<SBBulletinViewController> self = this;
    RefPtr<NSObject> removed = section;
    msgSend<bool>(this, "_performRemovalOperation:"_sel, Operation([self, removed](bool dryRun) {
        return msgSend<bool>(self, "_removeSection:dryRun:"_sel, removed.get(), dryRun);
    }));
}

// The new section comes first and the one it replaces second, in this method as in the operation
// it sends.
void SBBulletinViewController::replaceWithSectionSection(NSObject* replacement, NSObject* section)
{
    RefPtr<SBBulletinViewController> self = this;
    RefPtr<NSObject> incoming = replacement;
    RefPtr<NSObject> outgoing = section;
    msgSend<bool>(
        this, "_performReplacementOperation:"_sel, Operation([self, incoming, outgoing](bool dryRun) {
            return msgSend<bool>(
                self, "_replaceWithSection:section:dryRun:"_sel, incoming.get(), outgoing.get(), dryRun);
        }));
}

void SBBulletinViewController::reloadSections(NSObject* sections)
{
    rt::assertIsMainThread();
    auto* list = dynamicDowncast<NSArray>(sections);
    if (list && std::any_of(list->begin(), list->end(), [&](auto& section) {
            return indexOfSection(section.get()) != NSUInteger(NSNotFound);
        }))
        reloadTable();
}

// Bulletins.

SBBulletinInfo* SBBulletinViewController::parentOf(
    const NSObject* object, NSInteger* section, NSUInteger* row) const
{
    auto* bulletin = dynamicDowncast<const SBBulletinInfo>(object);
    if (!bulletin || !bulletin->parentIdentifier())
        return nullptr;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        auto& list = m_sections[s]->bulletinList();
        for (size_t r = 0; r < list.size(); ++r) {
            auto* candidate = static_cast<SBBulletinInfo*>(list[r].get());
            if (candidate->identifier()->isEqual(bulletin->parentIdentifier().get())) {
                *section = NSInteger(s);
                *row = r;
                return candidate;
            }
        }
    }
    return nullptr;
}

bool SBBulletinViewController::addChildBulletinIfPossible(NSObject* bulletin)
{
    rt::assertIsMainThread();
    NSInteger section = 0;
    NSUInteger row = 0;
    auto* parent = parentOf(bulletin, &section, &row);
    // False tells addBulletin:inSection: to insert the bulletin as a row.
    if (!parent)
        return false;
    parent->addChild(bulletin);
    // The parent's row is reloaded and none is inserted, since the number of rows stays the same.
    updateRows("reloadRowsAtIndexPaths:withRowAnimation:"_sel, section, {row});
    return true;
}

bool SBBulletinViewController::removeChildBulletinIfPossible(NSObject* bulletin)
{
    rt::assertIsMainThread();
    NSInteger section = 0;
    NSUInteger row = 0;
    auto* parent = parentOf(bulletin, &section, &row);
    // False also when the parent is found but does not hold the bulletin.
    // removeBulletin:inSection: then goes on to look for it among the rows.
    if (!parent || !parent->removeChild(bulletin))
        return false;
    updateRows("reloadRowsAtIndexPaths:withRowAnimation:"_sel, section, {row});
    return true;
}

bool SBBulletinViewController::insertBulletinAtIndexInSectionDryRun(
    NSObject* object, NSUInteger index, NSObject* sectionObject, bool dryRun)
{
    RefPtr<SBBulletinInfo> bulletin = dynamicDowncast<SBBulletinInfo>(object);
    NSUInteger section = indexOfSection(sectionObject);
    if (!bulletin || section == NSUInteger(NSNotFound))
        return false;
    auto& list = m_sections[section]->bulletinList();
    if (index > list.size() || m_sections[section]->indexOfBulletin(bulletin.get()) != NSUInteger(NSNotFound))
        return false;
    if (!dryRun) {
        list.insert(list.begin() + NSInteger(index), bulletin);
        updateRows("insertRowsAtIndexPaths:withRowAnimation:"_sel, NSInteger(section), {index});
    }
    return true;
}

bool SBBulletinViewController::removeBulletinFromSectionDryRun(
    NSObject* bulletin, NSObject* sectionObject, bool dryRun)
{
    NSUInteger section = indexOfSection(sectionObject);
    if (section == NSUInteger(NSNotFound))
        return false;
    // The bulletin is found by its identifier, so the object removed may be a different one from
    // the object passed in.
    NSUInteger row = m_sections[section]->indexOfBulletin(bulletin);
    if (row == NSUInteger(NSNotFound))
        return false;
    if (!dryRun) {
        auto& list = m_sections[section]->bulletinList();
        // Erased before the delete message, so that the table finds one row fewer when it counts.
        list.erase(list.begin() + NSInteger(row));
        updateRows("deleteRowsAtIndexPaths:withRowAnimation:"_sel, NSInteger(section), {row});
    }
    return true;
}

bool SBBulletinViewController::moveBulletinFromSectionToIndexInSectionDryRun(
    NSObject* bulletin, NSObject* fromObject, NSUInteger index, NSObject* toObject, bool dryRun)
{
    NSUInteger from = indexOfSection(fromObject);
    NSUInteger to = indexOfSection(toObject);
    if (from == NSUInteger(NSNotFound) || to == NSUInteger(NSNotFound))
        return false;
    NSUInteger row = m_sections[from]->indexOfBulletin(bulletin);
    // Within one section the bulletin is taken out first, so three rows allow indexes 0 to 2;
    // another section with three rows allows 0 to 3. For an empty section moved within itself the
    // subtraction wraps round, but the row is then NSNotFound and the move is refused.
    size_t limit = m_sections[to]->bulletinList().size() - (from == to ? 1 : 0);
    if (row == NSUInteger(NSNotFound) || index > limit || (from == to && index == row))
        return false;
    if (!dryRun) {
        auto& source = m_sections[from]->bulletinList();
        // Holds the bulletin while it is in neither list. When both sections are the same, the
        // insert works on the list already shortened by the erase, which is how the index is
        // counted.
        auto moved = source[row];
        source.erase(source.begin() + NSInteger(row));
        auto& target = m_sections[to]->bulletinList();
        target.insert(target.begin() + NSInteger(index), moved);
        // Reloads everything, which covers the source and the target section in one step.
        reloadTable();
    }
    return true;
}

bool SBBulletinViewController::replaceWithBulletinBulletinInSectionDryRun(
    NSObject* replacement, NSObject* bulletin, NSObject* sectionObject, bool dryRun)
{
    RefPtr<SBBulletinInfo> incoming = dynamicDowncast<SBBulletinInfo>(replacement);
    NSUInteger section = indexOfSection(sectionObject);
    if (!incoming || section == NSUInteger(NSNotFound))
        return false;
    NSUInteger row = m_sections[section]->indexOfBulletin(bulletin);
    NSUInteger existing = m_sections[section]->indexOfBulletin(replacement);
    if (row == NSUInteger(NSNotFound) || (existing != NSUInteger(NSNotFound) && existing != row))
        return false;
    if (!dryRun) {
        m_sections[section]->bulletinList()[row] = incoming;
        updateRows("reloadRowsAtIndexPaths:withRowAnimation:"_sel, NSInteger(section), {row});
    }
    return true;
}

void SBBulletinViewController::reloadBulletinsInSection(NSObject* bulletins, NSObject* sectionObject)
{
    rt::assertIsMainThread();
    auto* list = dynamicDowncast<NSArray>(bulletins);
    NSUInteger section = indexOfSection(sectionObject);
    if (!list || section == NSUInteger(NSNotFound))
        return;
    std::vector<NSUInteger> rows;
    for (auto& bulletin : *list) {
        NSUInteger row = m_sections[section]->indexOfBulletin(bulletin.get());
        if (row != NSUInteger(NSNotFound))
            rows.push_back(row);
    }
    if (!rows.empty())
        updateRows("reloadRowsAtIndexPaths:withRowAnimation:"_sel, NSInteger(section), std::move(rows));
}

void SBBulletinViewController::replaceWithBulletinBulletinInSection(
    NSObject* replacement, NSObject* bulletin, NSObject* section)
{
    RefPtr<SBBulletinViewController> self = this;
    // Strong references keep all three arguments alive for both runs of the operation.
    RefPtr<NSObject> incoming = replacement, outgoing = bulletin, in = section;
    msgSend<bool>(
        this, "_performReplacementOperation:"_sel, Operation([self, incoming, outgoing, in](bool dryRun) {
            return msgSend<bool>(self, "_replaceWithBulletin:bulletin:inSection:dryRun:"_sel, incoming.get(),
                outgoing.get(), in.get(), dryRun);
        }));
}

void SBBulletinViewController::moveBulletinInSectionBeforeBulletinInSection(
    NSObject* bulletin, NSObject* section, NSObject* before, NSObject* toSection)
{
    NSUInteger from = indexOfSection(section);
    NSUInteger to = indexOfSection(toSection);
    if (from == NSUInteger(NSNotFound) || to == NSUInteger(NSNotFound))
        return;
    // The positions are worked out before the operation is made, so both runs get the same index.
    NSUInteger row = m_sections[from]->indexOfBulletin(bulletin);
    NSUInteger index
        = before ? m_sections[to]->indexOfBulletin(before) : m_sections[to]->bulletinList().size();
    // A null target means the end of the section, but one that is not found stops the move here.
    if (row == NSUInteger(NSNotFound) || index == NSUInteger(NSNotFound))
        return;
    // In one section, moving row 0 before row 2 gives index 1, because the target moves up when
    // row 0 is taken out. Moving row 1 before row 2 also gives 1, its own place, and the dry run
    // refuses it. Between two sections nothing shifts.
    if (from == to && index > row)
        --index;
    RefPtr<SBBulletinViewController> self = this;
    RefPtr<NSObject> moved = bulletin, source = section, target = toSection;
    msgSend<bool>(
        this, "_performMoveOperation:"_sel, Operation([self, moved, source, target, index](bool dryRun) {
            return msgSend<bool>(self, "_moveBulletin:fromSection:toIndex:inSection:dryRun:"_sel, moved.get(),
                source.get(), index, target.get(), dryRun);
        }));
}

void SBBulletinViewController::removeBulletinInSection(NSObject* bulletin, NSObject* section)
{
    // The parent is tried first. If it gives up the child, the update is finished and the section
    // argument is not used.
    if (msgSend<bool>(this, "removeChildBulletinIfPossible:"_sel, bulletin))
        return;
    RefPtr<SBBulletinViewController> self = this;
    RefPtr<NSObject> removed = bulletin, in = section;
    msgSend<bool>(this, "_performRemovalOperation:"_sel, Operation([self, removed, in](bool dryRun) {
        return msgSend<bool>(
            self, "_removeBulletin:fromSection:dryRun:"_sel, removed.get(), in.get(), dryRun);
    }));
}

void SBBulletinViewController::addBulletinInSection(NSObject* bulletin, NSObject* section)
{
    // A bulletin whose parent has a row in any section is added there, whatever section was named.
    // Otherwise it becomes the first row of the named section, unless an equal one is already in
    // it.
    if (msgSend<bool>(this, "addChildBulletinIfPossible:"_sel, bulletin))
        return;
    // Newest first.
    RefPtr<SBBulletinViewController> self = this;
    RefPtr<NSObject> added = bulletin, in = section;
    msgSend<bool>(this, "_performInsertionOperation:"_sel, Operation([self, added, in](bool dryRun) {
        return msgSend<bool>(self, "_insertBulletin:atIndex:inSection:dryRun:"_sel, added.get(),
            NSUInteger(0), in.get(), dryRun);
    }));
}

void SBBulletinViewController::insertBulletinBeforeBulletinInSection(
    NSObject* bulletin, NSObject* before, NSObject* sectionObject)
{
    NSUInteger section = indexOfSection(sectionObject);
    if (section == NSUInteger(NSNotFound))
        return;
    NSUInteger index
        = before ? m_sections[section]->indexOfBulletin(before) : m_sections[section]->bulletinList().size();
    // A target that is not found stops the insertion, unlike insertSection:beforeSection:, which
    // appends in that case. A null target means the end.
    if (index == NSUInteger(NSNotFound))
        return;
    RefPtr<SBBulletinViewController> self = this;
    RefPtr<NSObject> added = bulletin, in = sectionObject;
    // The index is captured by value. The operation checks it again against the size of the list
    // on each run.
    msgSend<bool>(this, "_performInsertionOperation:"_sel, Operation([self, added, in, index](bool dryRun) {
        return msgSend<bool>(
            self, "_insertBulletin:atIndex:inSection:dryRun:"_sel, added.get(), index, in.get(), dryRun);
    }));
}
