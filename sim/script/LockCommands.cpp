#include "Commands.h"

#include <addressbook/ABAddressBookStore.h>
#include <callhistory/CallHistoryStore.h>
#include <foundation/NSString.h>
#include <foundation/RunLoop.h>
#include <notify/CFNotificationCenter.h>
#include <runtime/MessageSend.h>

#include <chrono>

#include "HomeScreen.h"

namespace sim::script {
namespace {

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
    return {{"ok", true}, {"locked", isLocked()}};
}

Answer passcode(const Arguments& arguments)
{
    auto manager = lockScreenManager();
    if (!manager || !msgSend<bool>(manager, "_isAskingForPasscode"_sel))
        return error("no passcode is asked for");
    bool unlocked = msgSend<bool>(
        manager, "_enterPasscode:"_sel, static_cast<NSObject*>(NSString::create(arguments.text(0)).get()));
    return {{"ok", true}, {"unlocked", unlocked}};
}

Answer cancelPasscode(const Arguments&)
{
    auto manager = lockScreenManager();
    if (!manager || !msgSend<bool>(manager, "_cancelPasscodeEntry"_sel))
        return error("no passcode is asked for");
    return ok();
}

Answer display(const Arguments& arguments)
{
    auto application = springBoard();
    auto choice = arguments.choice(0, {"off", "on"});
    if (!choice)
        return error("display takes off or on");
    if (!application)
        return error("this home screen has no display to turn");
    msgSend(application, "setDisplayOn:"_sel, *choice == 1);
    return ok();
}

// "First Last" as the address book composes it: the first word is the first name.
std::pair<std::string, std::string> splitName(const std::string& name)
{
    size_t space = name.find(' ');
    if (space == std::string::npos)
        return {name, ""};
    return {name.substr(0, space), name.substr(space + 1)};
}

void noteTold(CFNotificationCenterRef, void* observer, CFStringRef, const void*, CFDictionaryRef)
{
    *static_cast<bool*>(observer) = true;
}

// Another process (the Contacts app) renames a contact and saves the book.
Answer contact(const Arguments& arguments)
{
    auto book = addressbook::ABAddressBookStore::openForWriting();
    if (!book)
        return error("cannot write the address book");
    auto person = book->personNamed(arguments.text(0));
    if (!person)
        return error("no contact \"" + arguments.text(0) + "\"");
    auto [first, last] = splitName(arguments.text(1));
    if (first.empty() || !book->renamePerson(person->recordId, first, last))
        return error("cannot rename \"" + arguments.text(0) + "\"");
    // The change crosses the Darwin centre twice before the list hears it;
    // the command waits for that, as a person would glance back, but not long.
    bool told = false;
    CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), &told, noteTold,
        NSString::create(callhistory::addressBookChangedInternalNotification).get(), nullptr,
        CFNotificationSuspensionBehaviorDeliverImmediately);
    book->save();
    RunLoop::main().runUntil([&] { return told; }, std::chrono::seconds(2));
    CFNotificationCenterRemoveEveryObserver(CFNotificationCenterGetDarwinNotifyCenter(), &told);
    return ok();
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
    table.add({"contact", "NAME NEWNAME", "rename a contact of the address book, as the Contacts app would",
        2, 2, Effect::Acts, contact});
}

} // namespace sim::script
