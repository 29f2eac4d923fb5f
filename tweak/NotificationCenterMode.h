#pragma once

// The recent-calls mode in the Notification Center: made once while the
// system is enabled and offered again at every appearance of the centre (on
// the lock screen only with the lock-screen switch on), selected again when
// the user left the centre on it, kept out of the platform's answer for the
// selected mode, shielded from the bulletin feed, and its lists freed once the
// centre has gone. The header's clear button on the recent-calls section asks
// for the clear-all sheet by notification.

#include <runtime/Object.h>
#include <runtime/Selector.h>

#include <foundation/FoundationTypes.h>

#include <cstdint>
#include <functional>
#include <type_traits>

namespace velmora::nc {

struct ModeState {
    RefPtr<NSObject> controller; // the one SBNotificationsVelmoraViewController, or nil
    int64_t lastSelectedIndex {-1};
    bool reselectOnAppear {false};
};

ModeState& modeState();

// SBNotificationCenterViewController.
RefPtr<NSObject> velmoraViewControllerCreateIfNecessary(id self, SEL, int);
extern void (*previousCenterLoadView)(id, SEL);
void centerLoadView(id self, SEL);
extern void (*previousCenterViewWillAppear)(id, SEL, bool);
void centerViewWillAppear(id self, SEL, bool animated);
void centerViewWillDisappear(id self, SEL, bool animated);

// SBModeViewController.
extern void (*previousSetSelectedSegmentIndex)(id, SEL, int);
void setSelectedSegmentIndex(id self, SEL, int index);
extern RefPtr<NSObject> (*previousSelectedViewController)(id, SEL);
RefPtr<NSObject> selectedViewController(id self, SEL);

// SBNotificationCenterController.
extern void (*previousCleanupAfterTransition)(id, SEL, bool);
void cleanupAfterTransition(id self, SEL, bool presented);

// SBNotificationCenterHeaderView.
extern void (*previousButtonAction)(id, SEL, id);
void headerButtonAction(id self, SEL, id sender);

// The bulletin updates that the recent-calls screen drops while the system is
// enabled: one hook each, the previous implementation in its own slot, told
// apart by the update's selector. Updates whose platform form has a result
// answer NO when dropped.
template <rt::SelectorName Selector, typename R, typename... A> struct GuardedUpdate {
    static inline R (*previous)(id, SEL, A...) = nullptr;
    static R hooked(id self, SEL cmd, A... arguments);
};

bool updateDropped(const NSObject* bulletinViewController);

template <rt::SelectorName Selector, typename R, typename... A>
R GuardedUpdate<Selector, R, A...>::hooked(id self, SEL cmd, A... arguments)
{
    if (updateDropped(self)) {
        if constexpr (!std::is_void_v<R>)
            return R {};
        else
            return;
    }
    return previous(self, cmd, arguments...);
}

using BulletinOperation = std::function<bool(bool dryRun)>;

} // namespace velmora::nc
