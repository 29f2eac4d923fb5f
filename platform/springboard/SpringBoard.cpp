/*
 * Decides where touches, lock and display changes and URLs go. sendEvent splits an event, giving a
 * touch that pulls to pull() and the rest to the base class; m_pullingTouch ties that finger's
 * later phases to the pull it began. An openURL: message reaches the core method by selector and
 * gets its answer through a block, and the lock flag decides whether the URL may open.
 */
#include "SpringBoard.h"

#include <runtime/MainThread.h>

#include <foundation/NSString.h>
#include <foundation/NSURL.h>
#include <notify/notify.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include <uikit/UIEvent.h>
#include <uikit/UIWindow.h>

#include "PlacedCalls.h"
#include "SBLockScreenManager.h"
#include "SBNotificationCenterController.h"
#include "SBUIController.h"

VM_DEFINE_CLASS(SpringBoard)

void SpringBoard::registerClass(rt::ClassBuilder<SpringBoard>& b)
{
    b.method<&SpringBoard::isLocked>("isLocked");
    b.method<&SpringBoard::setLocked>("setLocked:");
    b.method<&SpringBoard::isDisplayOn>("isDisplayOn");
    b.method<&SpringBoard::setDisplayOn>("setDisplayOn:");
    b.method<&SpringBoard::keyboardOrCaseLatchWantsToAttemptUnlock>(
        "_keyboardOrCaseLatchWantsToAttemptUnlock:");
    b.method<&SpringBoard::requestDeviceUnlock>("requestDeviceUnlock");
    b.method<&SpringBoard::sendEvent>("sendEvent:");
    b.method<&SpringBoard::openURLThroughCore>("openURL:");
    b.method<&SpringBoard::openURLCore>(
        "_openURLCore:display:animating:sender:activationSettings:withResult:");
}

RefPtr<SpringBoard> SpringBoard::shared()
{
    return dynamicDowncast<SpringBoard>(UIApplication::sharedApplication());
}

namespace {

// What may be opened from the lock screen: a call.
bool placesCall(NSObject* url)
{
    auto* address = dynamicDowncast<NSURL>(url);
    auto scheme = address ? address->scheme() : nullptr;
    if (!scheme)
        return false;
    // The whole scheme is compared, so telprompt needs its own entry beside tel. An object that is
    // not a URL, or a URL without a scheme, has already been refused.
    constexpr std::array<std::string_view, 4> callSchemes {"tel", "telprompt", "facetime", "facetime-audio"};
    std::string name = scheme->utf8();
    return std::find(callSchemes.begin(), callSchemes.end(), name) != callSchemes.end();
}

} // namespace

void SpringBoard::setLocked(bool locked)
{
    rt::assertIsMainThread();
    // exchange returns the old value, so setting the same state again tells nobody; on a change
    // the flag is already new when the two below are told.
    if (m_locked.exchange(locked) == locked)
        return;
    SBLockScreenManager::sharedInstance()->lockStateChanged(locked);
    SBUIController::announceLockState(locked);
}

namespace {

CGPoint onScreen(const UITouch& touch)
{
    CGPoint point = touch.locationInView(nullptr);
    auto& window = touch.window();
    return window ? window->convertPointToView(point, nullptr) : point;
}

} // namespace

// A finger that comes down at the top edge starts pulling the centre down.
bool SpringBoard::beginPullAt(CGPoint point)
{
    auto center = SBNotificationCenterController::sharedInstance();
    return center->pullsAt(point) && center->beginInteractivePresentation();
}

void SpringBoard::sendEvent(NSObject* object)
{
    rt::assertIsMainThread();
    // The sender holds the event.
    auto* event = dynamicDowncast<UIEvent>(object);
    if (!event)
        return;
    auto& touches = event->touches();
    // The touches the application hears, once one of them has been kept from it.
    std::optional<std::vector<RefPtr<UITouch>>> others;
    // With touches A, B and C of which B pulls, others is filled with A at index 1, then gets C,
    // and a new event carries those two. If B is alone, nothing is passed on; if none pulls, the
    // original event goes on uncopied.
    for (size_t index = 0; index < touches.size(); ++index) {
        auto& touch = touches[index];
        // The known finger is recognised first, so it keeps pulling wherever it moves; another
        // touch is tested only as it comes down.
        bool pulls = touch == m_pullingTouch
            || (touch->phase() == UITouchPhaseBegan && beginPullAt(onScreen(*touch)));
        if (pulls) {
            if (!others)
                others.emplace(touches.begin(), touches.begin() + index);
            pull(touch.get(), onScreen(*touch));
        } else if (others)
            others->push_back(touch);
    }
    if (!others)
        UIApplication::sendEvent(event);
    else if (!others->empty())
        UIApplication::sendEvent(UIEvent::create(std::move(*others), event->timestamp()).get());
}

void SpringBoard::pull(UITouch* touch, CGPoint point)
{
    auto center = SBNotificationCenterController::sharedInstance();
    if (touch->phase() == UITouchPhaseBegan) {
        m_pullingTouch = touch;
        m_pullVelocity.clear();
    }
    // Added before the switch, so that the last point counts in the release velocity.
    m_pullVelocity.add(touch->timestamp(), point);
    switch (touch->phase()) {
    case UITouchPhaseEnded:
        center->finishInteractiveTransition(m_pullVelocity.velocity().y);
        m_pullingTouch = nullptr;
        break;
    case UITouchPhaseCancelled:
        // y grows downward, so this is an upward speed of twice the flick's, and the finger's own
        // movement has no say in how a cancelled pull ends.
        center->finishInteractiveTransition(-SBNotificationCenterController::flickVelocity * 2);
        m_pullingTouch = nullptr;
        break;
    default:
        center->updateInteractiveTransition(point.y);
        break;
    }
}

void SpringBoard::setDisplayOn(bool on)
{
    rt::assertIsMainThread();
    if (m_displayOn.exchange(on) != on)
        notify_post("com.apple.iokit.hid.displayStatus");
}

void SpringBoard::keyboardOrCaseLatchWantsToAttemptUnlock(int)
{
    SBLockScreenManager::sharedInstance()->requestPasscodeOnLockScreen();
}

void SpringBoard::requestDeviceUnlock()
{
    SBLockScreenManager::sharedInstance()->requestPasscodeOnLockScreen();
}

bool SpringBoard::openURLThroughCore(NSObject* url)
{
    rt::assertIsMainThread();
    if (!dynamicDowncast<NSURL>(url))
        return false;
    // The core reports through its block; a hook may keep the URL for later
    // and never call it, which counts as not opened now.
    bool opened = false;
    // Sent as a message, so that a hook on the core runs; a direct call would pass it by.
    msgSend(this, "_openURLCore:display:animating:sender:activationSettings:withResult:"_sel, url,
        static_cast<NSObject*>(nullptr), true, static_cast<NSObject*>(nullptr),
        static_cast<NSObject*>(nullptr), OpenURLResult([&opened](bool result) { opened = result; }));
    return opened;
}

void SpringBoard::openURLCore(NSObject* url, NSObject*, bool, NSObject*, NSObject*, OpenURLResult result)
{
    rt::assertIsMainThread();
    bool opened = false;
    // While locked, an https URL leads to the passcode and opened stays false; a tel URL goes on
    // to openURL as when unlocked.
    if (m_locked && !placesCall(url))
        msgSend(SBLockScreenManager::sharedInstance(), "startUIUnlockFromSource:withOptions:"_sel, 0,
            static_cast<NSObject*>(nullptr));
    else
        opened = UIApplication::openURL(url);
    if (opened)
        springboard::placeCallForURL(dynamicDowncast<NSURL>(url));
    // Reported on both paths; an empty function would throw if called.
    if (result)
        result(opened);
}
