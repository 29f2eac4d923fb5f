/*
 * Keeps the record of sections, bulletins and replies, and passes each change on to the observers
 * as messages. A change finds its target by identifier, alters the record and only then goes
 * through forEachObserver, so an observer that asks for the sections while being told sees the new
 * state. Replies live in m_children, apart from the sections' own lists, so withdrawing searches
 * both. Nothing is locked: the methods that change the lists assert the main thread.
 */
#include "SBBulletinFeed.h"

#include <runtime/MainThread.h>
#include <runtime/ProcessWide.h>

#include <algorithm>

VM_DEFINE_CLASS(SBBulletinFeed)

void SBBulletinFeed::registerClass(rt::ClassBuilder<SBBulletinFeed>& b)
{
    using C = SBBulletinFeed;
    b.classMethod<&C::sharedInstance>("sharedInstance");
    b.method<&C::addObserverForFeed>("addObserver:forFeed:");
    // publishText sends this selector to the feed itself, and withdrawBulletin sends
    // removeSection:, so a change to either string has to be made at the send too.
    b.method<&C::publishBulletinInSection>("publishBulletin:inSection:");
    b.method<&C::publishText>("publishText:");
    b.method<&C::withdrawBulletin>("withdrawBulletin:");
    b.method<&C::removeSection>("removeSection:");
    b.method<&C::renameSection>("renameSection:displayName:");
    b.method<&C::reloadSection>("reloadSection:");
    b.method<&C::reloadBulletin>("reloadBulletin:");
    b.method<&C::sections>("sections");
}

RefPtr<SBBulletinFeed> SBBulletinFeed::sharedInstance(Class)
{
    static constinit rt::ProcessWide<RefPtr<SBBulletinFeed>> shared;
    return shared.get([] { return make<SBBulletinFeed>(); });
}

namespace {

// Each observer keeps sections of its own (it fills them as it is told); the
// feed's are its record, and the two meet by identifier.
RefPtr<SBBulletinSectionInfo> copyForObserver(const SBBulletinSectionInfo& section)
{
    // The copy starts without bulletins, which follow in messages of their own. Handing out the
    // feed's section instead would let an observer that fills it alter the feed's list.
    return SBBulletinSectionInfo::create(section.identifier()->utf8(), section.displayName()->utf8());
}

} // namespace

template <typename F> void SBBulletinFeed::forEachObserver(F&& update)
{
    // Observers are told in the order they came; those gone are dropped.
    std::erase_if(m_observers, [](const Observer& o) { return !o.controller.get(); });
    // The loop runs over a copy because an update may register another observer, and growing
    // m_observers would invalidate the iteration.
    auto observers = m_observers;
    for (auto& observer : observers) {
        // Tests the bit: feed 3 (both bits) is told, feed 1 (Today only) stays registered but is
        // skipped.
        if (!(observer.feed & SBBulletinObserverFeedNotifications))
            continue;
        // Looked up again, since an earlier update in this loop may have released the controller;
        // the strong reference holds it during the call.
        if (auto controller = observer.controller.get())
            update(controller.get());
    }
}

void SBBulletinFeed::addObserverForFeed(NSObject* controller, NSUInteger feed)
{
    rt::assertIsMainThread();
    if (!controller)
        return;
    m_observers.push_back({controller, feed});
    if (!(feed & SBBulletinObserverFeedNotifications))
        return;
    // Oldest last: each section goes in before the one shown first.
    for (auto it = m_sections.rbegin(); it != m_sections.rend(); ++it) {
        // The section visited just before, which is the next older one. For a record of A, B, C
        // the sends are C before nil, B before C, A before B.
        RefPtr<NSObject> first = it == m_sections.rbegin() ? nullptr : (it - 1)->get();
        msgSend(controller, "insertSection:beforeSection:"_sel, copyForObserver(**it).get(), first.get());
        for (auto& bulletin : (*it)->bulletinList())
            msgSend(controller, "insertBulletin:beforeBulletin:inSection:"_sel, bulletin.get(),
                static_cast<NSObject*>(nullptr), it->get());
    }
    // Replies go last, when the sections holding their parents have been sent.
    for (auto& child : m_children)
        msgSend(controller, "addBulletin:inSection:"_sel, child.bulletin.get(), child.section.get());
}

RefPtr<SBBulletinSectionInfo> SBBulletinFeed::sectionOfParent(const SBBulletinInfo& bulletin) const
{
    auto parent = bulletin.parentIdentifier();
    if (!parent)
        return nullptr;
    // Bulletins compare by identifier alone, so a throwaway one with the parent's identifier is
    // enough for the search. Only the sections' rows are searched: a parent that is itself a reply
    // is not found, and its answer is published as a row.
    return sectionHolding(SBBulletinInfo::create(parent->utf8(), "").get());
}

RefPtr<SBBulletinSectionInfo> SBBulletinFeed::sectionHolding(const NSObject* bulletin) const
{
    for (auto& section : m_sections) {
        if (section->indexOfBulletin(bulletin) != NSUInteger(NSNotFound))
            return section;
    }
    return nullptr;
}

void SBBulletinFeed::publishBulletinInSection(NSObject* bulletinObject, NSObject* sectionObject)
{
    rt::assertIsMainThread();
    RefPtr<SBBulletinInfo> bulletin = dynamicDowncast<SBBulletinInfo>(bulletinObject);
    RefPtr<SBBulletinSectionInfo> incoming = dynamicDowncast<SBBulletinSectionInfo>(sectionObject);
    if (!bulletin || !incoming)
        return;
    // A reply goes under the bulletin it answers, which each observer shows.
    if (auto parentSection = sectionOfParent(*bulletin)) {
        // A reply published again replaces its earlier entry. It is filed under the parent's
        // section, whatever section the caller passed.
        std::erase_if(m_children, [&](const Child& c) { return c.bulletin->isEqual(bulletin.get()); });
        m_children.push_back({bulletin, parentSection});
        forEachObserver([&](NSObject* observer) {
            msgSend(observer, "addBulletin:inSection:"_sel, bulletin.get(), parentSection.get());
        });
        return;
    }
    auto it = std::find_if(m_sections.begin(), m_sections.end(),
        [&](const RefPtr<SBBulletinSectionInfo>& s) { return s->isEqual(incoming.get()); });
    // Taken before the record changes, as the section the new or moved one goes in front of. With
    // A, B and news for B, the order becomes B, A and observers are told to move B before A.
    RefPtr<SBBulletinSectionInfo> first = m_sections.empty() ? nullptr : m_sections.front();
    RefPtr<SBBulletinSectionInfo> section;
    if (it == m_sections.end()) {
        // The feed makes its own section from the identifier and name; the caller's object and any
        // bulletins in it are not taken over. A section already known keeps its present name.
        section
            = SBBulletinSectionInfo::create(incoming->identifier()->utf8(), incoming->displayName()->utf8());
        m_sections.insert(m_sections.begin(), section);
        forEachObserver([&](NSObject* observer) {
            msgSend(
                observer, "insertSection:beforeSection:"_sel, copyForObserver(*section).get(), first.get());
        });
    } else {
        section = *it;
        if (it != m_sections.begin()) {
            m_sections.erase(it);
            m_sections.insert(m_sections.begin(), section);
            forEachObserver([&](NSObject* observer) {
                msgSend(observer, "moveSection:beforeSection:"_sel, section.get(), first.get());
            });
        }
    }
    auto& list = section->bulletinList();
    NSUInteger existing = section->indexOfBulletin(bulletin.get());
    if (existing != NSUInteger(NSNotFound)) {
        // Both are held before the list changes, as observers need the old bulletin and the old
        // top. With X, Y, Z and Z published again, the list becomes Z, X, Y: Z is replaced, then
        // moved before X. At index 0 the replacement is enough, and no move is sent.
        RefPtr<NSObject> replaced = list[existing];
        RefPtr<NSObject> top = list.front();
        list.erase(list.begin() + NSInteger(existing));
        list.insert(list.begin(), bulletin);
        forEachObserver([&](NSObject* observer) {
            msgSend(observer, "replaceWithBulletin:bulletin:inSection:"_sel, bulletin.get(), replaced.get(),
                section.get());
            if (existing)
                msgSend(observer, "moveBulletin:inSection:beforeBulletin:inSection:"_sel, bulletin.get(),
                    section.get(), top.get(), section.get());
        });
        return;
    }
    list.insert(list.begin(), bulletin);
    forEachObserver([&](NSObject* observer) {
        msgSend(observer, "addBulletin:inSection:"_sel, bulletin.get(), section.get());
    });
}

RefPtr<NSObject> SBBulletinFeed::publishText(NSObject* text)
{
    auto* string = dynamicDowncast<NSString>(text);
    if (!string)
        return nullptr;
    // The count goes up before use, so the first is "bulletin-1", and it never goes down, so a
    // withdrawn text's identifier is not given out again.
    auto bulletin
        = SBBulletinInfo::create("bulletin-" + std::to_string(++m_published), "Reminder", string->utf8());
    auto section = SBBulletinSectionInfo::create("com.apple.reminders", "Reminders");
    msgSend(this, "publishBulletin:inSection:"_sel, bulletin.get(), section.get());
    return bulletin;
}

void SBBulletinFeed::withdrawBulletin(NSObject* bulletin)
{
    rt::assertIsMainThread();
    auto child = std::find_if(m_children.begin(), m_children.end(),
        [&](const Child& c) { return bulletin && c.bulletin->isEqual(bulletin); });
    if (child != m_children.end()) {
        // Copied out because erasing invalidates the iterator, and the observers still need both
        // objects.
        Child withdrawn = *child;
        m_children.erase(child);
        forEachObserver([&](NSObject* observer) {
            msgSend(
                observer, "removeBulletin:inSection:"_sel, withdrawn.bulletin.get(), withdrawn.section.get());
        });
        return;
    }
    auto section = sectionHolding(bulletin);
    if (!section)
        return;
    auto& list = section->bulletinList();
    // The caller's object may be a different one with the same identifier; observers are sent the
    // one on record, held here past its erasure.
    RefPtr<NSObject> withdrawn = list[section->indexOfBulletin(bulletin)];
    list.erase(list.begin() + NSInteger(section->indexOfBulletin(bulletin)));
    forEachObserver([&](NSObject* observer) {
        msgSend(observer, "removeBulletin:inSection:"_sel, withdrawn.get(), section.get());
    });
    // Sent after the bulletin's own removal, so observers see the row go before its section.
    if (list.empty())
        msgSend(this, "removeSection:"_sel, section.get());
}

void SBBulletinFeed::removeSection(NSObject* sectionObject)
{
    rt::assertIsMainThread();
    auto it = std::find_if(m_sections.begin(), m_sections.end(),
        [&](const RefPtr<SBBulletinSectionInfo>& s) { return sectionObject && s->isEqual(sectionObject); });
    if (it == m_sections.end())
        return;
    RefPtr<SBBulletinSectionInfo> section = *it;
    m_sections.erase(it);
    std::erase_if(m_children, [&](const Child& c) { return c.section == section; });
    forEachObserver([&](NSObject* observer) { msgSend(observer, "removeSection:"_sel, section.get()); });
}

void SBBulletinFeed::reloadSection(NSObject* section)
{
    rt::assertIsMainThread();
    // The record is neither searched nor changed; the caller's section is passed on as it is.
    auto sections = NSArray::create({RefPtr<NSObject>(section)});
    forEachObserver([&](NSObject* observer) { msgSend(observer, "reloadSections:"_sel, sections.get()); });
}

void SBBulletinFeed::renameSection(NSObject* sectionObject, NSObject* displayName)
{
    rt::assertIsMainThread();
    auto* name = dynamicDowncast<NSString>(displayName);
    auto it = std::find_if(m_sections.begin(), m_sections.end(),
        [&](const RefPtr<SBBulletinSectionInfo>& s) { return sectionObject && s->isEqual(sectionObject); });
    if (it == m_sections.end() || !name)
        return;
    RefPtr<SBBulletinSectionInfo> old = *it;
    // Each call makes a fresh section with the new name and a copy of the old list: one for the
    // record, in the same place, and one for each observer, so that no two share a list.
    auto renamed = [&] {
        auto made = SBBulletinSectionInfo::create(old->identifier()->utf8(), name->utf8());
        made->bulletinList() = old->bulletinList();
        return made;
    };
    *it = renamed();
    forEachObserver([&](NSObject* observer) {
        msgSend(observer, "replaceWithSection:section:"_sel, renamed().get(), old.get());
    });
}

void SBBulletinFeed::reloadBulletin(NSObject* bulletin)
{
    rt::assertIsMainThread();
    // Nil, or a bulletin that is not a section's row, finds nothing and no message is sent.
    auto section = sectionHolding(bulletin);
    if (!section)
        return;
    auto bulletins = NSArray::create({RefPtr<NSObject>(bulletin)});
    forEachObserver([&](NSObject* observer) {
        msgSend(observer, "reloadBulletins:inSection:"_sel, bulletins.get(), section.get());
    });
}

RefPtr<NSArray> SBBulletinFeed::sections() const
{
    // A new array of the feed's own section objects: later reordering does not show in it, but
    // changes to a section's bulletins do.
    return NSArray::create(NSArray::Objects(m_sections.begin(), m_sections.end()));
}
