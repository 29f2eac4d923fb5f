#pragma once

// A settings page: a grouped table of cells, one per specifier. The page
// asks itself for `specifiers` (a message, so subclasses build and cache the
// list in `_specifiers`) whenever the table is reloaded; each group specifier
// opens a section, whose header is a cell of the group's "headerCellClass"
// when it names one, else the group's label. Cells are made once per
// specifier and kept while the page lives.
//
// Values: readPreferenceValue: reads the specifier's "key" in its "defaults"
// domain (PreferenceDomain.h), falling back to its "default";
// setPreferenceValue:specifier: stores the value there and then posts the
// specifier's "PostNotification" on the Darwin notify centre, so other
// processes learn of it after the value is on disk.

#include <foundation/NSArray.h>
#include <uikit/UIGeometry.h>
#include <uikit/UITableView.h>
#include <uikit/UIViewController.h>

#include "PSTableCell.h"

#include <unordered_map>
#include <vector>

class NSBundle;

class PSListController : public UIViewController {
    VM_DECLARE_CLASS(PSListController, UIViewController)
public:
    RefPtr<NSObject> initForContentSize(CGSize);
    CGSize contentSize() const { return m_contentSize; }

    // The base class keeps no list of its own: subclasses answer it.
    RefPtr<NSMutableArray> specifiers();
    RefPtr<NSMutableArray> loadSpecifiersFromPlistNameTarget(NSObject* name, NSObject* target);
    RefPtr<NSBundle> bundle();
    RefPtr<PSSpecifier> specifier() const { return m_specifier; }
    void setSpecifier(NSObject*);

    void insertSpecifierAtIndexAnimated(NSObject* specifier, NSInteger index, bool animated);
    void removeSpecifierAtIndexAnimated(NSInteger index, bool animated);
    void reloadSpecifiers();

    RefPtr<NSObject> readPreferenceValue(NSObject* specifier);
    void setPreferenceValueSpecifier(NSObject* value, NSObject* specifier);

    void loadView();
    RefPtr<UITableView> table() const { return m_table; }
    // The cell made for the specifier, made now if it was not yet.
    RefPtr<PSTableCell> cachedCellForSpecifier(NSObject* specifier);

    // Table data source and delegate.
    NSInteger numberOfSectionsInTableView(NSObject* table);
    NSInteger tableViewNumberOfRowsInSection(NSObject* table, NSInteger section);
    RefPtr<NSObject> tableViewCellForRowAtIndexPath(NSObject* table, NSObject* indexPath);
    CGFloat tableViewHeightForRowAtIndexPath(NSObject* table, NSObject* indexPath);
    RefPtr<NSObject> tableViewViewForHeaderInSection(NSObject* table, NSInteger section);
    CGFloat tableViewHeightForHeaderInSection(NSObject* table, NSInteger section);

protected:
    PSListController() = default;

    // The cached list: nil until the list is first built.
    RefPtr<NSMutableArray> m_specifiers;

private:
    struct Section {
        RefPtr<PSSpecifier> group;
        std::vector<RefPtr<PSSpecifier>> rows;
    };
    struct CachedCell {
        RefPtr<PSSpecifier> specifier;
        RefPtr<PSTableCell> cell;
    };

    const std::vector<Section>& sections();
    RefPtr<PSSpecifier> specifierAt(NSObject* indexPath);
    // The class a specifier's cell is made of: the one it names, if that can be made for it.
    static Class cellClass(PSSpecifier&);
    RefPtr<PSTableCell> makeCell(PSSpecifier&);
    void specifiersChanged();

    CGSize m_contentSize {};
    RefPtr<PSSpecifier> m_specifier;
    RefPtr<UITableView> m_table;
    std::vector<Section> m_sections;
    bool m_sectionsValid {false};
    // By specifier: a pane of many specifiers makes cells only for the rows
    // it shows.
    std::unordered_map<const PSSpecifier*, CachedCell> m_cells;
};
