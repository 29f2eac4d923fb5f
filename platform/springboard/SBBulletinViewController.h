#pragma once

// The table of one Notification Center mode: its bulletins in sections, each
// section under an SBNotificationCenterHeaderView whose clear button removes
// the section. The controller is its table's data source and delegate; its
// own delegate, the mode controller that owns it, is not kept (the mode
// controller clears it when it goes).
//
// The bulletin updates work on the sections and keep the table in step. Each
// public update hands an operation to one of the four _perform...Operation:
// methods, which run it first as a dry run (does it apply?) and then for
// real; the operations themselves are the _... dryRun: methods. Every step is
// a message, so a hook on any of them sees it. An update that does not apply
// (an unknown section or bulletin, an index out of range) changes nothing.

#include <runtime/UnretainedPtr.h>
#include <uikit/UITableViewController.h>

#include "SBBulletinSectionInfo.h"

class SBBulletinViewController : public UITableViewController {
    VM_DECLARE_CLASS(SBBulletinViewController, UITableViewController)
public:
    // Answers whether it applies; with dryRun NO it is also done.
    using Operation = std::function<bool(bool dryRun)>;

    RefPtr<NSObject> initWithNibNameBundle(NSObject* nibName, NSObject* bundle);
    RefPtr<NSObject> delegate() const { return m_delegate.get("delegate"); }
    void setDelegate(NSObject* delegate) { m_delegate = delegate; }
    RefPtr<NSArray> sections() const
    {
        return NSArray::create(NSArray::Objects(m_sections.begin(), m_sections.end()));
    }
    bool hasContent() const;

    void viewDidLoad();
    NSInteger numberOfSectionsInTableView(NSObject* table);
    NSInteger numberOfRowsInSection(NSObject* table, NSInteger section);
    RefPtr<UITableViewCell> cellForRowAtIndexPath(NSObject* table, NSObject* indexPath);
    CGFloat heightForRowAtIndexPath(NSObject* table, NSObject* indexPath);
    void didSelectRowAtIndexPath(NSObject* table, NSObject* indexPath);
    bool shouldHighlightRowAtIndexPath(NSObject* table, NSObject* indexPath);
    RefPtr<UIView> viewForHeaderInSection(NSObject* table, NSInteger section);
    CGFloat heightForHeaderInSection(NSObject* table, NSInteger section);
    bool canEditRowAtIndexPath(NSObject* table, NSObject* indexPath);
    void commitEditingStyle(NSObject* table, NSInteger style, NSObject* indexPath);

    void insertSectionBeforeSection(NSObject* section, NSObject* before);
    void moveSectionBeforeSection(NSObject* section, NSObject* before);
    void removeSection(NSObject* section);
    void replaceWithSectionSection(NSObject* replacement, NSObject* section);
    void reloadSections(NSObject* sections);
    void reloadBulletinsInSection(NSObject* bulletins, NSObject* section);
    void replaceWithBulletinBulletinInSection(NSObject* replacement, NSObject* bulletin, NSObject* section);
    void moveBulletinInSectionBeforeBulletinInSection(
        NSObject* bulletin, NSObject* section, NSObject* before, NSObject* toSection);
    void removeBulletinInSection(NSObject* bulletin, NSObject* section);
    void addBulletinInSection(NSObject* bulletin, NSObject* section);
    void insertBulletinBeforeBulletinInSection(NSObject* bulletin, NSObject* before, NSObject* section);
    bool performReplacementOperation(Operation);
    bool performMoveOperation(Operation);
    bool performRemovalOperation(Operation);
    bool performInsertionOperation(Operation);
    bool replaceWithBulletinBulletinInSectionDryRun(
        NSObject* replacement, NSObject* bulletin, NSObject* section, bool dryRun);
    bool moveBulletinFromSectionToIndexInSectionDryRun(
        NSObject* bulletin, NSObject* section, NSUInteger index, NSObject* toSection, bool dryRun);
    bool removeBulletinFromSectionDryRun(NSObject* bulletin, NSObject* section, bool dryRun);
    bool insertBulletinAtIndexInSectionDryRun(
        NSObject* bulletin, NSUInteger index, NSObject* section, bool dryRun);
    bool removeChildBulletinIfPossible(NSObject* bulletin);
    bool addChildBulletinIfPossible(NSObject* bulletin);
    bool replaceWithSectionSectionDryRun(NSObject* replacement, NSObject* section, bool dryRun);
    bool moveSectionToIndexDryRun(NSObject* section, NSUInteger index, bool dryRun);
    bool insertSectionAtIndexDryRun(NSObject* section, NSUInteger index, bool dryRun);
    bool removeSectionDryRun(NSObject* section, bool dryRun);

    static constexpr CGFloat rowHeight = 64;
    static constexpr CGFloat headerHeight = 32;

protected:
    SBBulletinViewController() = default;

private:
    // NSNotFound when absent.
    NSUInteger indexOfSection(const NSObject*) const;
    SBBulletinSectionInfo* sectionAt(NSInteger) const;
    // The table, when it has been made; updates of a table never shown are not sent.
    RefPtr<UITableView> loadedTable();
    void reloadTable();
    void updateRows(SEL selector, NSInteger section, std::vector<NSUInteger> rows);
    SBBulletinInfo* parentOf(const NSObject* bulletin, NSInteger* section, NSUInteger* row) const;

    UnretainedPtr<NSObject> m_delegate;
    std::vector<RefPtr<SBBulletinSectionInfo>> m_sections;
};
