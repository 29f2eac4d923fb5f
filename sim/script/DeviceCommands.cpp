/*
 * Handlers that record a call, move or report the clock and wait for another process's
 * notification, with the functions that put together the whole command table of each host. The
 * handlers keep nothing between runs: they work on the call history, the clock and the main run
 * loop, which the rest of the process shares. Words are checked before anything changes, so a
 * refused command leaves the device as it was. Moving the clock needs the virtual clock, while
 * waiting for a notification spends real time.
 */
#include "Commands.h"

#include <callhistory/CallHistoryStore.h>
#include <foundation/Clock.h>
#include <foundation/NSString.h>
#include <foundation/RunLoop.h>
#include <notify/CFNotificationCenter.h>
#include <system/DeviceDescription.h>

#include <cmath>
#include <ctime>

#include "CallHistoryTool.h"
#include "CardCommands.h"
#include "StateSnapshot.h"

namespace sim::script {
namespace {

// A call ends while the home screen runs: the history records it and its
// store announces the change on the telephony centre, as the phone does.
Answer call(const Arguments& arguments)
{
    callhistory::NewCall call;
    // The row's minimum of one argument keeps begin() + 1 within the words; with a number alone
    // the options are simply empty.
    std::vector<std::string> options(arguments.words().begin() + 1, arguments.words().end());
    if (std::string problem = parseCall(arguments.text(0), options, call); !problem.empty())
        return error(problem);
    // Dated by the same clock the device command reports, so a call made after an advance carries
    // the later time.
    call.date = foundation::now();
    std::string reason;
    std::string id = callhistory::CallHistoryStore::open()->addCall(call, &reason);
    // An empty id is the sign of failure, and only then is the reason used.
    if (id.empty())
        return error("cannot write the call history: " + reason);
    return {{"ok", true}, {"id", id}};
}

// 366 days, or 31,622,400 seconds, which still fits the int that the error message converts it to.
constexpr double longestAdvance = 366 * 24 * 3600;

Answer advance(const Arguments& arguments)
{
    auto seconds = arguments.number(0);
    // Both ends are allowed: 0 passes, and so does the limit itself.
    if (!seconds || *seconds < 0 || *seconds > longestAdvance)
        return error("advance takes a number of seconds from 0 to " + std::to_string(int(longestAdvance)));
    if (!foundation::usesVirtualClock())
        return error("the clock is real: it cannot be moved");
    RunLoop::main().advanceClock(foundation::Seconds(*seconds));
    return ok();
}

std::string isoTime(double sinceReferenceDate)
{
    // Rounds down, not towards zero, so a fraction before 1970 falls in the right second: -0.5
    // becomes -1, which is 23:59:59 on the last day of 1969.
    std::time_t seconds = std::time_t(std::floor(sinceReferenceDate + foundation::referenceDateSince1970));
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[32];
    // A four-digit year gives 20 characters and the terminator, well within the buffer; strftime
    // returns 0 when the text does not fit, and the answer is then empty.
    return std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) ? text : "";
}

Answer deviceDescription(const Arguments&)
{
    device::DeviceDescription device = device::current();
    return {{"name", device.name}, {"model", device.model}, {"family", device.deviceClass},
        {"system", device.systemVersion}, {"locale", device.locale}, {"timeZone", device.timeZone},
        {"orientation", device.orientation},
        {"screen",
            {{"width", device.screenWidth}, {"height", device.screenHeight}, {"scale", device.screenScale}}},
        {"clock", isoTime(foundation::now())}, {"virtualClock", foundation::usesVirtualClock()}};
}

constexpr double defaultWait = 2;
constexpr double longestWait = 30;

void noteArrival(CFNotificationCenterRef, void* observer, CFStringRef, const void*, CFDictionaryRef)
{
    *static_cast<bool*>(observer) = true;
}

// Another process's notification crossing to this one: the run loop runs on
// real time until it arrives or the time is up. One posted before the
// command began does not count.
Answer waitForNotification(const Arguments& arguments)
{
    const std::string& name = arguments.text(0);
    if (name.empty() || name.size() > 1024)
        return error("a notification name has 1 to 1024 bytes");
    double seconds = defaultWait;
    if (arguments.count() > 1) {
        auto asked = arguments.number(1);
        if (!asked || *asked < 0 || *asked > longestWait)
            return error("wait takes a number of seconds from 0 to " + std::to_string(int(longestWait)));
        seconds = *asked;
    }
    // The observer is the address of this local, so it must be removed before the function
    // returns, or a later notification would write to a dead stack slot.
    bool arrived = false;
    auto darwin = CFNotificationCenterGetDarwinNotifyCenter();
    CFNotificationCenterAddObserver(darwin, &arrived, noteArrival, NSString::create(name).get(), nullptr,
        CFNotificationSuspensionBehaviorDeliverImmediately);
    RunLoop::main().runUntil([&] { return arrived; }, foundation::Seconds(seconds));
    CFNotificationCenterRemoveEveryObserver(darwin, &arrived);
    // Running out of time is not an error: a script tells the two outcomes apart by "arrived".
    return {{"ok", true}, {"arrived", arrived}};
}

} // namespace

void addDeviceCommands(CommandTable& table)
{
    table.add(
        {"call", "NUMBER [--incoming|--outgoing|--missed] [--facetime-video|--facetime-audio] [--duration S]",
            "a call with NUMBER ends now and the history records it", 1, 6, Effect::Acts, call});
    table.add({"advance", "SECONDS", "move the clock on, running what falls due", 1, 1, Effect::MovesClock,
        advance});
    table.add({"device", "", "what the device is, and the time on its clock", 0, 0, Effect::Reads,
        deviceDescription});
    table.add({"wait", "NOTIFICATION [SECONDS]",
        "wait, on real time, for another process's Darwin notification (2 s by default, at most 30)", 1, 2,
        Effect::Acts, waitForNotification});
}

// Adding a row under a name already present replaces the earlier one, so the order of these calls
// decides which handler wins if two groups share a name.
void addHomeScreenCommands(CommandTable& table)
{
    table.add({"state", "", "the home screen's state as one object", 0, 0, Effect::Reads,
        [](const Arguments&) { return stateSnapshot(); }});
    addCenterCommands(table);
    addListCommands(table);
    addLockCommands(table);
    addPeopleCommands(table);
    addCardCommands(table);
    addFingerCommands(table);
    addDeviceCommands(table);
    addFingerStepCommands(table);
}

// Only the groups that need no home screen: the finger, the device and the finger's single steps.
void addSettingsAppCommands(CommandTable& table)
{
    addFingerCommands(table);
    addDeviceCommands(table);
    addFingerStepCommands(table);
}

} // namespace sim::script
