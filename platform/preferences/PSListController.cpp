/*
 * Shows a list of specifiers as a grouped table and acts as that table's data source and delegate.
 * The flat list comes from sending "specifiers", so a subclass's override can supply it. Answering
 * the section count cuts the list into m_sections, and the other table callbacks index into that
 * result without rebuilding it, so the count has to be asked first. Cells are made on demand and
 * kept per specifier; edits to the list drop the cells no longer needed and reload the table.
 * Preference values are read and written through the domain and key that a specifier names.
 */
#include "PSListController.h"

#include <unordered_set>

#include <foundation/NSArray.h>
#include <foundation/NSBundle.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>
#include <notify/DarwinNotifyCenter.h>
#include <runtime/MainThread.h>
#include <uikit/NSIndexPath.h>
#include <uikit/UIColor.h>
#include <uikit/UIFont.h>
#include <uikit/UILabel.h>
#include <uikit/UIScreen.h>
#include <uikit/UITableView.h>

#include <algorithm>

#include "PSSpecifier.h"
#include "PSSwitchTableCell.h"
#include "PreferenceDomain.h"

VM_DEFINE_CLASS(PSListController)

void PSListController::registerClass(rt::ClassBuilder<PSListController>& b)
{
    // These selector strings are what the msgSend calls below look up. "specifiers" and "bundle"
    // are sent as messages rather than called directly, so renaming either here without its
    // senders breaks the lookup.
    b.method<&PSListController::initForContentSize>("initForContentSize:");
    b.method<&PSListController::specifiers>("specifiers");
    b.method<&PSListController::loadSpecifiersFromPlistNameTarget>("loadSpecifiersFromPlistName:target:");
    b.method<&PSListController::bundle>("bundle");
    b.method<&PSListController::specifier>("specifier");
    b.method<&PSListController::setSpecifier>("setSpecifier:");
    b.method<&PSListController::insertSpecifierAtIndexAnimated>("insertSpecifier:atIndex:animated:");
    b.method<&PSListController::removeSpecifierAtIndexAnimated>("removeSpecifierAtIndex:animated:");
    b.method<&PSListController::reloadSpecifiers>("reloadSpecifiers");
    b.method<&PSListController::readPreferenceValue>("readPreferenceValue:");
    b.method<&PSListController::setPreferenceValueSpecifier>("setPreferenceValue:specifier:");
    b.method<&PSListController::loadView>("loadView");
    b.method<&PSListController::table>("table");
    b.method<&PSListController::cachedCellForSpecifier>("cachedCellForSpecifier:");
    b.method<&PSListController::numberOfSectionsInTableView>("numberOfSectionsInTableView:");
    b.method<&PSListController::tableViewNumberOfRowsInSection>("tableView:numberOfRowsInSection:");
    b.method<&PSListController::tableViewCellForRowAtIndexPath>("tableView:cellForRowAtIndexPath:");
    b.method<&PSListController::tableViewHeightForRowAtIndexPath>("tableView:heightForRowAtIndexPath:");
    b.method<&PSListController::tableViewViewForHeaderInSection>("tableView:viewForHeaderInSection:");
    b.method<&PSListController::tableViewHeightForHeaderInSection>("tableView:heightForHeaderInSection:");
    b.ivar<&PSListController::m_specifiers>("_specifiers");
    b.ivar<&PSListController::m_table>("_table");
}

namespace {

constexpr CGFloat rowHeight = 44;
constexpr CGFloat titledHeaderHeight = 44;
constexpr CGFloat sectionGap = 35;

// The cell's own answer wins when it implements the selector; otherwise the caller's fallback
// stands, which is rowHeight for rows and sectionGap for custom headers.
CGFloat preferredHeight(NSObject* cell, CGFloat width, CGFloat fallback)
{
    SEL preferred = "preferredHeightForWidth:"_sel;
    return respondsToSelector(cell, preferred) ? msgSend<CGFloat>(cell, preferred, width) : fallback;
}

} // namespace

// The size is only recorded here; no view is made until loadView, which reads it.
RefPtr<NSObject> PSListController::initForContentSize(CGSize size)
{
    auto self = msgSend<RefPtr<NSObject>>(this, "init"_sel);
    if (self)
        m_contentSize = size;
    return self;
}

// Loads nothing itself: the result is null until the list has been filled, and again once
// reloadSpecifiers has cleared it.
RefPtr<NSMutableArray> PSListController::specifiers()
{
    return m_specifiers;
}

RefPtr<NSBundle> PSListController::bundle()
{
    // The Settings app names the pane's bundle on the specifier that opened it.
    if (auto named = m_specifier ? m_specifier->properties()->get<NSBundle>("bundle") : nullptr)
        return named;
    // isa() is the object's own class, so for a subclass the lookup goes by the subclass and not
    // by PSListController.
    return NSBundle::bundleForClass(nullptr, isa());
}

void PSListController::setSpecifier(NSObject* specifier)
{
    // An object that is not a PSSpecifier clears the field, after which bundle() goes by the class
    // again.
    m_specifier = dynamicDowncast<PSSpecifier>(specifier);
}

// Returns a new list and leaves m_specifiers alone; storing it is up to the caller. The result is
// never null: a bad name, a missing bundle or an unreadable plist gives an empty array. As a side
// effect, a "title" string in the plist becomes the controller's title.
RefPtr<NSMutableArray> PSListController::loadSpecifiersFromPlistNameTarget(
    NSObject* nameObject, NSObject* target)
{
    auto loaded = NSMutableArray::create();
    auto* name = dynamicDowncast<NSString>(nameObject);
    auto bundle = msgSend<RefPtr<NSBundle>>(this, "bundle"_sel);
    auto folder = bundle ? bundle->bundlePath() : nullptr;
    // The name must be that of a file directly in the bundle folder: "Root" reads Root.plist
    // there, while "Sub/Root" yields the empty list.
    if (!name || !folder || name->utf8().empty() || name->utf8().find('/') != std::string::npos)
        return loaded;
    auto list
        = dynamicDowncast<NSDictionary>(PropertyList::read(folder->utf8() + "/" + name->utf8() + ".plist"));
    auto items = list ? list->get<NSArray>("items") : nullptr;
    // An entry that gives no specifier is skipped, so positions in the result can differ from
    // those in the plist.
    for (auto& item : items ? items->objects() : NSArray::Objects {}) {
        if (auto specifier = PSSpecifier::specifierWithEntry(item.get(), target))
            loaded->addObject(specifier.get());
    }
    if (auto title = list ? list->get<NSString>("title") : nullptr)
        msgSend(this, "setTitle:"_sel, title.get());
    return loaded;
}

void PSListController::insertSpecifierAtIndexAnimated(NSObject* specifier, NSInteger index, bool)
{
    rt::assertIsMainThread();
    // The index counts the flat list, groups included, not table rows. It may equal the count,
    // which appends: with three specifiers, 3 is accepted and 4 is ignored. Before a list exists,
    // nothing can be inserted.
    if (!m_specifiers || !dynamicDowncast<PSSpecifier>(specifier) || index < 0
        || NSUInteger(index) > m_specifiers->count())
        return;
    m_specifiers->insertObjectAtIndex(specifier, NSUInteger(index));
    specifiersChanged();
}

void PSListController::removeSpecifierAtIndexAnimated(NSInteger index, bool)
{
    rt::assertIsMainThread();
    // Unlike insertion, the index must name an existing element: with three specifiers, 2 is the
    // last one accepted.
    if (!m_specifiers || index < 0 || NSUInteger(index) >= m_specifiers->count())
        return;
    m_specifiers->removeObjectAtIndex(NSUInteger(index));
    specifiersChanged();
}

void PSListController::reloadSpecifiers()
{
    rt::assertIsMainThread();
    // Cleared before asking, so that an override which builds the list only when the field is null
    // builds it anew.
    m_specifiers = nullptr;
    auto list = msgSend<RefPtr<NSArray>>(this, "specifiers"_sel);
    // An override may return a list without storing it. A mutable copy is then kept, since
    // inserting, removing and pruning cells all work on m_specifiers.
    if (!m_specifiers && list)
        m_specifiers = list->mutableCopy();
    specifiersChanged();
}

// The table shows the list as it is now; cells of specifiers that left it go.
void PSListController::specifiersChanged()
{
    std::unordered_set<const NSObject*> shown;
    for (auto& specifier : m_specifiers ? m_specifiers->objects() : NSArray::Objects {})
        shown.insert(specifier.get());
    // Cells are matched by the specifier object's identity, not its content. A reload that creates
    // new specifiers therefore gets new cells even if the plist is the same, while inserting one
    // specifier keeps the cells of all the others. This runs before reloadData so that the table
    // is not handed cells of departed specifiers.
    std::erase_if(m_cells, [&](const auto& cached) { return !shown.contains(cached.first); });
    if (m_table)
        m_table->reloadData();
}

RefPtr<NSObject> PSListController::readPreferenceValue(NSObject* specifierObject)
{
    auto* specifier = dynamicDowncast<PSSpecifier>(specifierObject);
    if (!specifier)
        return nullptr;
    auto value
        = preferences::readValue(specifier->stringProperty("defaults"), specifier->stringProperty("key"));
    // Only a null value falls through to the default: a stored number 0 is still an object and
    // wins over a default of 1. With neither, the result is null.
    return value ? value : specifier->properties()->get("default");
}

void PSListController::setPreferenceValueSpecifier(NSObject* value, NSObject* specifierObject)
{
    rt::assertIsMainThread();
    auto* specifier = dynamicDowncast<PSSpecifier>(specifierObject);
    if (!specifier)
        return;
    std::string domain = specifier->stringProperty("defaults");
    std::string key = specifier->stringProperty("key");
    // Written before the notification is posted, so that an observer which reads the preference in
    // response does not run ahead of the write.
    if (!domain.empty() && !key.empty())
        preferences::writeValue(domain, key, value);
    std::string notification = specifier->stringProperty("PostNotification");
    // Independent of the write: a specifier without a domain or key still posts its notification.
    if (!notification.empty())
        notify::postDarwinNotification(notification);
}

void PSListController::loadView()
{
    CGSize size = m_contentSize;
    // One unusable dimension discards both: 320 by 0 gives the whole screen size, not 320 by the
    // screen's height.
    if (size.width <= 0 || size.height <= 0)
        size = UIScreen::mainScreen()->bounds().size;
    auto allocated = msgSend<RefPtr<NSObject>>(UITableView::classObject(), "alloc"_sel);
    m_table = dynamicDowncast<UITableView>(msgSend<RefPtr<NSObject>>(allocated, "initWithFrame:style:"_sel,
        CGRectMake(0, 0, size.width, size.height), NSInteger(UITableViewStyleGrouped)));
    if (!m_table)
        return;
    m_table->setBackgroundColor(UIColor::create(0.937, 0.937, 0.957, 1).get());
    msgSend(m_table, "setDataSource:"_sel, static_cast<NSObject*>(this));
    msgSend(m_table, "setDelegate:"_sel, static_cast<NSObject*>(this));
    msgSend(this, "setView:"_sel, m_table.get());
}

// Rebuilds m_sections from the current list; the returned reference is to that member, so the next
// call changes its contents. A group opens a section and the specifiers after it become its rows.
// Rows ahead of the first group get a section with a null group: A, group G, B, C becomes {null:
// A} and {G: B, C}.
const std::vector<PSListController::Section>& PSListController::sections()
{
    m_sections.clear();
    auto list = msgSend<RefPtr<NSArray>>(this, "specifiers"_sel);
    for (auto& object : list ? list->objects() : NSArray::Objects {}) {
        auto* specifier = dynamicDowncast<PSSpecifier>(object.get());
        if (!specifier)
            continue;
        if (specifier->cellType() == PSGroupCell)
            m_sections.push_back({specifier, {}});
        else if (m_sections.empty())
            m_sections.push_back({nullptr, {specifier}});
        else
            m_sections.back().rows.push_back(specifier);
    }
    return m_sections;
}

// Looks in the sections as last built, and gives null for anything outside them, including a path
// that is not an NSIndexPath.
RefPtr<PSSpecifier> PSListController::specifierAt(NSObject* indexPathObject)
{
    auto* indexPath = dynamicDowncast<NSIndexPath>(indexPathObject);
    if (!indexPath || indexPath->section() < 0 || size_t(indexPath->section()) >= m_sections.size())
        return nullptr;
    auto& rows = m_sections[size_t(indexPath->section())].rows;
    return indexPath->row() >= 0 && size_t(indexPath->row()) < rows.size() ? rows[size_t(indexPath->row())]
                                                                           : nullptr;
}

// A class named in the specifier is used only if it exists and answers the three-part initializer;
// otherwise the cell type picks a built-in class. This holds for header classes too, although
// makeCell prefers initWithSpecifier: for them.
Class PSListController::cellClass(PSSpecifier& specifier)
{
    bool header = specifier.cellType() == PSGroupCell;
    std::string named = specifier.stringProperty(header ? "headerCellClass" : "cellClass");
    Class cls = named.empty() ? nullptr : objc_getClass(named.c_str());
    if (cls && class_respondsToSelector(cls, "initWithStyle:reuseIdentifier:specifier:"_sel))
        return cls;
    return specifier.cellType() == PSSwitchCell ? PSSwitchTableCell::classObject()
                                                : PSTableCell::classObject();
}

RefPtr<PSTableCell> PSListController::makeCell(PSSpecifier& specifier)
{
    bool header = specifier.cellType() == PSGroupCell;
    std::string named = specifier.stringProperty(header ? "headerCellClass" : "cellClass");
    SEL initializer = "initWithStyle:reuseIdentifier:specifier:"_sel;
    Class cls = cellClass(specifier);
    auto allocated = msgSend<RefPtr<NSObject>>(cls, "alloc"_sel);
    RefPtr<NSObject> cell;
    if (header && class_respondsToSelector(cls, "initWithSpecifier:"_sel))
        cell = msgSend<RefPtr<NSObject>>(allocated, "initWithSpecifier:"_sel, &specifier);
    else
        cell = msgSend<RefPtr<NSObject>>(allocated, initializer, NSInteger(UITableViewCellStyleDefault),
            NSString::create(named.empty() ? "PSTableCell" : named).get(), &specifier);
    // An object that is not a PSTableCell is dropped here, so callers must expect null.
    return dynamicDowncast<PSTableCell>(cell);
}

// Each specifier keeps one cell, so a row that scrolls away and returns shows the same object. A
// failed creation is not remembered, and the next request tries again.
RefPtr<PSTableCell> PSListController::cachedCellForSpecifier(NSObject* specifierObject)
{
    auto* specifier = dynamicDowncast<PSSpecifier>(specifierObject);
    if (!specifier)
        return nullptr;
    if (auto found = m_cells.find(specifier); found != m_cells.end())
        return found->second.cell;
    auto cell = makeCell(*specifier);
    if (cell)
        m_cells.emplace(specifier, CachedCell {specifier, cell});
    return cell;
}

NSInteger PSListController::numberOfSectionsInTableView(NSObject*)
{
    // Calling sections() here is what refreshes m_sections for the callbacks that follow.
    return NSInteger(sections().size());
}

NSInteger PSListController::tableViewNumberOfRowsInSection(NSObject*, NSInteger section)
{
    return section >= 0 && size_t(section) < m_sections.size()
        ? NSInteger(m_sections[size_t(section)].rows.size())
        : 0;
}

RefPtr<NSObject> PSListController::tableViewCellForRowAtIndexPath(NSObject*, NSObject* indexPath)
{
    auto specifier = specifierAt(indexPath);
    return specifier ? cachedCellForSpecifier(specifier.get()) : nullptr;
}

CGFloat PSListController::tableViewHeightForRowAtIndexPath(NSObject*, NSObject* indexPath)
{
    auto specifier = specifierAt(indexPath);
    // Only a cell that tells its height is made for it; the others are made
    // when their rows show.
    if (!specifier || !class_respondsToSelector(cellClass(*specifier), "preferredHeightForWidth:"_sel))
        return rowHeight;
    // The cell made for measuring is the cached one, so the row later shows that same cell. Before
    // loadView has made a table, the width passed is 0.
    auto cell = cachedCellForSpecifier(specifier.get());
    return preferredHeight(cell.get(), m_table ? m_table->bounds().size.width : 0, rowHeight);
}

// A section has no header view when it has no group, or when its group has neither a header class
// nor a name. These cases must stay in step with tableViewHeightForHeaderInSection, which reserves
// the space.
RefPtr<NSObject> PSListController::tableViewViewForHeaderInSection(NSObject*, NSInteger section)
{
    if (section < 0 || size_t(section) >= m_sections.size() || !m_sections[size_t(section)].group)
        return nullptr;
    auto& group = *m_sections[size_t(section)].group;
    if (!group.stringProperty("headerCellClass").empty())
        return cachedCellForSpecifier(&group);
    auto name = group.name();
    if (!name || name->utf8().empty())
        return nullptr;
    auto label = makeView<UILabel>(CGRectZero);
    label->setText(name.get());
    label->setFont(UIFont::systemFont(13).get());
    label->setTextColor(UIColor::create(0.427, 0.427, 0.447, 1).get());
    auto header = makeView<UIView>(CGRectMake(0, 0, 320, titledHeaderHeight));
    // The label spans y 20 to 38 of the 44 high header, putting the title near the rows below it,
    // and x 15 to 305 of the 320 wide one, leaving equal margins.
    label->setFrame(CGRectMake(15, titledHeaderHeight - 24, 290, 18));
    header->addSubview(label.get());
    return header;
}

CGFloat PSListController::tableViewHeightForHeaderInSection(NSObject*, NSInteger section)
{
    if (section < 0 || size_t(section) >= m_sections.size() || !m_sections[size_t(section)].group)
        return sectionGap;
    auto& group = *m_sections[size_t(section)].group;
    if (!group.stringProperty("headerCellClass").empty()) {
        auto cell = cachedCellForSpecifier(&group);
        // A custom header is always created to be measured, unlike a row; if it tells no height it
        // gets the plain section gap.
        return preferredHeight(cell.get(), m_table ? m_table->bounds().size.width : 0, sectionGap);
    }
    auto name = group.name();
    // An empty name counts as no name: the section gets the 35 gap and not the 44 of a titled
    // header.
    return name && !name->utf8().empty() ? titledHeaderHeight : sectionGap;
}
