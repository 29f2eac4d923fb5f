#pragma once

// Where bulletins come from: the feed keeps the published sections (the
// section of the latest bulletin first, each newest first) and pushes every
// change into the bulletin view controllers that observe it, as the platform's
// update messages: a new section is inserted before the first, a section with
// news moves to the top, a new bulletin is added, a bulletin published again
// is replaced and moved to the top of its section, a bulletin whose parent is
// shown is added as the parent's child, a withdrawn one removed (its section
// with it when it was the last), a renamed section replaced, a bulletin or a
// section reloaded. A mode controller made on an observer feed registers its
// bulletin view controller here; the feed holds it weakly. A controller that
// registers late is brought up to date with the sections published so far.
//
// Observer feeds are bits: a controller observes the bulletins whose feed
// shares a bit with its own. Every bulletin goes to the notifications feed.

#include <runtime/WeakPtr.h>

#include "SBBulletinSectionInfo.h"

#include <vector>

enum SBBulletinObserverFeed : NSUInteger {
    SBBulletinObserverFeedToday = 1 << 0,
    SBBulletinObserverFeedNotifications = 1 << 1,
};

class SBBulletinFeed : public NSObject {
    VM_DECLARE_CLASS(SBBulletinFeed, NSObject)
public:
    static RefPtr<SBBulletinFeed> sharedInstance(Class = nullptr);

    void addObserverForFeed(NSObject* bulletinViewController, NSUInteger feed);

    // Adds the bulletin to the section (made when new, moved to the top
    // otherwise), or replaces the bulletin of the same identifier.
    void publishBulletinInSection(NSObject* bulletin, NSObject* section);
    // A bulletin of the given text in the section "Reminders"; answers it.
    RefPtr<NSObject> publishText(NSObject* text);
    // The section goes with its last bulletin.
    void withdrawBulletin(NSObject* bulletin);
    void removeSection(NSObject* section);
    void renameSection(NSObject* section, NSObject* displayName);
    void reloadSection(NSObject* section);
    void reloadBulletin(NSObject* bulletin);

    RefPtr<NSArray> sections() const;

protected:
    SBBulletinFeed() = default;

private:
    struct Observer {
        WeakPtr<NSObject> controller;
        NSUInteger feed;
    };
    template <typename F> void forEachObserver(F&&);
    RefPtr<SBBulletinSectionInfo> sectionHolding(const NSObject* bulletin) const;
    RefPtr<SBBulletinSectionInfo> sectionOfParent(const SBBulletinInfo&) const;

    struct Child {
        RefPtr<SBBulletinInfo> bulletin;
        RefPtr<SBBulletinSectionInfo> section;
    };

    std::vector<Observer> m_observers;
    std::vector<Child> m_children;
    std::vector<RefPtr<SBBulletinSectionInfo>> m_sections;
    size_t m_published {0};
};
