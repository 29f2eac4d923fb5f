#include "Commands.h"

#include <addressbook/ABAddressBookStore.h>
#include <callhistory/CallHistoryStore.h>
#include <foundation/NSString.h>
#include <foundation/RunLoop.h>
#include <notify/CFNotificationCenter.h>
#include <runtime/MessageSend.h>
#include <uikit/UIButton.h>

#include <chrono>

#include "ContactsTool.h"
#include "FingerGestures.h"
#include "HomeScreen.h"

namespace sim::script {
namespace {

// The class is looked up by name on each call. The result is nil when no such class is registered,
// which lock and display turn into an error answer.
RefPtr<NSObject> springBoard()
{
    Class cls = objc_getClass("SpringBoard");
    return cls ? msgSend<RefPtr<NSObject>>(cls, "sharedApplication"_sel) : nullptr;
}

Answer lock(const Arguments&)
{
    auto application = springBoard();
    if (!application)
        return error("this home screen has no lock screen");
    if (isLocked())
        return error("the device is already locked");
    msgSend(application, "setLocked:"_sel, true);
    return ok();
}

// The home button on the lock screen: the passcode is asked for.
Answer unlock(const Arguments&)
{
    if (!isLocked())
        return error("the device is not locked");
    msgSend(springBoard(), "requestDeviceUnlock"_sel);
    // The lock state is read after the request, so the answer shows whether the press alone
    // unlocked the device.
    return {{"ok", true}, {"locked", isLocked()}};
}

Answer passcode(const Arguments& arguments)
{
    auto manager = lockScreenManager();
    if (!manager || !msgSend<bool>(manager, "_isAskingForPasscode"_sel))
        return error("no passcode is asked for");
    bool unlocked = msgSend<bool>(
        manager, "_enterPasscode:"_sel, static_cast<NSObject*>(NSString::create(arguments.text(0)).get()));
    // A refused code is still an ok answer, with unlocked false; the error is kept for when no
    // entry is up.
    return {{"ok", true}, {"unlocked", unlocked}};
}

// The observer pointer is the address of a flag on the waiting command's stack, so that command
// must remove the observer before it returns, whether or not the wait ran out.
void noteTold(CFNotificationCenterRef, void* observer, CFStringRef, const void*, CFDictionaryRef)
{
    *static_cast<bool*>(observer) = true;
}

constexpr const char* displayStatusNotification = "com.apple.iokit.hid.displayStatus";

Answer display(const Arguments& arguments)
{
    auto application = springBoard();
    auto choice = arguments.choice(0, {"off", "on"});
    if (!choice)
        return error("display takes off or on");
    if (!application)
        return error("this home screen has no display to turn");
    // The change reaches the home screen's observers across the Darwin
    // centre; the command waits until it has, but not long.
    bool told = false;
    CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), &told, noteTold,
        NSString::create(displayStatusNotification).get(), nullptr,
        CFNotificationSuspensionBehaviorDeliverImmediately);
    bool changes = msgSend<bool>(application, "isDisplayOn"_sel) != (*choice == 1);
    msgSend(application, "setDisplayOn:"_sel, *choice == 1);
    // Observers hear a notification in the order they registered: once this
    // one has, the home screen's have.
    bool heard = !changes || RunLoop::main().runUntil([&] { return told; }, std::chrono::seconds(2));
    CFNotificationCenterRemoveEveryObserver(CFNotificationCenterGetDarwinNotifyCenter(), &told);
    if (!heard)
        return error("the display turned, but the home screen did not hear it within 2 s");
    return ok();
}

// Another process (the Contacts app) renames a contact and saves the book.
Answer contact(const Arguments& arguments)
{
    auto book = addressbook::ABAddressBookStore::openForWriting();
    if (!book)
        return error("cannot write the address book");
    // An empty string means the rename worked; on a problem the command returns before save, so
    // the rename is not saved.
    if (std::string problem = renameContact(*book, arguments.text(0), arguments.text(1)); !problem.empty())
        return error(problem);
    // The change crosses the Darwin centre twice before the list hears it;
    // the command waits for that, as a person would glance back, but not long.
    bool told = false;
    // Registered before save, which sets the notifications going. If two seconds pass without one,
    // the command still answers ok.
    CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), &told, noteTold,
        NSString::create(callhistory::addressBookChangedInternalNotification).get(), nullptr,
        CFNotificationSuspensionBehaviorDeliverImmediately);
    book->save();
    RunLoop::main().runUntil([&] { return told; }, std::chrono::seconds(2));
    CFNotificationCenterRemoveEveryObserver(CFNotificationCenterGetDarwinNotifyCenter(), &told);
    return ok();
}

// The passcode view on screen: the application's entry when it is active,
// else the lock screen's own while it shows it.
RefPtr<NSObject> shownPasscodeView()
{
    auto manager = lockScreenManager();
    if (!manager)
        return nullptr;
    if (auto alert = msgSend<RefPtr<NSObject>>(manager, "_activePasscodeAlert"_sel))
        return msgSend<RefPtr<NSObject>>(alert, "passcodeView"_sel);
    auto lockScreen = msgSend<RefPtr<NSObject>>(manager, "lockScreenViewController"_sel);
    if (!msgSend<bool>(lockScreen, "isPasscodeLockVisible"_sel))
        return nullptr;
    return msgSend<RefPtr<NSObject>>(lockScreen, "passcodeView"_sel);
}

// A user's taps on the keys of the passcode entry, one digit at a time.
Answer keypad(const Arguments& arguments)
{
    const std::string& digits = arguments.text(0);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return error("keypad takes digits");
    for (char digit : digits) {
        auto view = shownPasscodeView();
        if (!view)
            return error("no passcode is asked for");
        auto key = dynamicDowncast<UIButton>(
            msgSend<RefPtr<NSObject>>(view, "_keyForDigit:"_sel, NSInteger(digit - '0')));
        if (!key)
            return error("the passcode entry has no key " + std::string(1, digit));
        if (std::string why = gestures::tapView(key.get(), "the key " + std::string(1, digit)); !why.empty())
            return error(why);
        gestures::passTime(0);
    }
    auto view = shownPasscodeView();
    return {{"ok", true}, {"locked", isLocked()},
        {"entered", view ? msgSend<NSUInteger>(view, "_enteredDigits"_sel) : 0}};
}

// A finger on the Cancel button of the passcode entry shown.
Answer cancelPasscode(const Arguments&)
{
    auto view = shownPasscodeView();
    if (!view)
        return error("no passcode is asked for");
    auto button = msgSend<RefPtr<UIView>>(view, "_cancelButton"_sel);
    return okUnless(gestures::tapView(button.get(), "the passcode entry's Cancel button"));
}

} // namespace

void addLockCommands(CommandTable& table)
{
    table.add({"lock", "", "lock the device", 0, 0, Effect::Acts, lock});
    table.add({"unlock", "", "press the home button on the lock screen: the passcode is asked for", 0, 0,
        Effect::Acts, unlock});
    table.add(
        {"passcode", "CODE", "enter CODE where the passcode is asked for", 1, 1, Effect::Acts, passcode});
    table.add({"passcode cancel", "", "the Cancel button of the passcode entry", 0, 0, Effect::Acts,
        cancelPasscode});
    table.add({"display", "off|on", "turn the display off or on", 1, 1, Effect::Acts, display});
    table.add({"keypad", "DIGITS", "tap the keys of the passcode entry shown, one per digit", 1, 1,
        Effect::Acts, keypad});
    table.add({"contact", "NAME NEWNAME", "rename a contact of the address book, as the Contacts app would",
        2, 2, Effect::Acts, contact});
}

} // namespace sim::script
