/*
 * Turns the words that describe a call into a NewCall, and writes a NewCall into a device's
 * history. The two steps are independent: parsing touches no device and leaves the date to its
 * caller, while recording takes the call as it is.
 */
#include "CallHistoryTool.h"

#include <notify/notify.h>

#include "DemoDevice.h"

#include <charconv>

namespace sim {

bool addCallToDevice(
    const std::filesystem::path& deviceRoot, const callhistory::NewCall& call, std::string* error)
{
    // The store below is opened without a path, so the device has to be opened first.
    if (!openDemoDevice(deviceRoot, error))
        return false;
    std::string reason;
    // An empty answer from addCall means failure, with the reason filled in.
    if (callhistory::CallHistoryStore::open()->addCall(call, &reason).empty()) {
        *error = "cannot write the call history of " + deviceRoot.string() + ": " + reason;
        return false;
    }
    // Posted only after the write succeeded, so a process that reads the history on this signal
    // can find the call.
    notify_post(callhistory::databaseChangedNotification);
    return true;
}

std::string parseCall(
    const std::string& address, const std::vector<std::string>& options, callhistory::NewCall& call)
{
    if (address.empty())
        return "a call needs a number or address";
    call.address = address;
    std::optional<double> duration;
    // Later words override earlier ones of the same kind: "--incoming --missed" is a missed call.
    for (size_t i = 0; i < options.size(); ++i) {
        const std::string& option = options[i];
        if (option == "--incoming")
            call.direction = callhistory::CallDirection::Incoming;
        else if (option == "--outgoing")
            call.direction = callhistory::CallDirection::Outgoing;
        else if (option == "--missed")
            call.direction = callhistory::CallDirection::Missed;
        else if (option == "--facetime-video")
            call.callType = callhistory::callTypeFaceTimeVideo;
        else if (option == "--facetime-audio")
            call.callType = callhistory::callTypeFaceTimeAudio;
        else if (option == "--duration") {
            if (++i == options.size())
                return "--duration needs a number of seconds";
            const std::string& text = options[i];
            double seconds = -1;
            auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), seconds);
            // The whole word must be a number, so "30s" is refused. The negated range test also
            // refuses "nan", for which both comparisons are false.
            if (problem != std::errc() || end != text.data() + text.size()
                || !(seconds >= 0 && seconds < 1e7))
                return "--duration needs a number of seconds from 0 to 10000000, not \"" + text + "\"";
            duration = seconds;
        } else {
            return "unknown call option \"" + option + "\"";
        }
    }
    // Decided after the loop, so "--duration 30 --missed" gives 0 in either order.
    bool missed = call.direction == callhistory::CallDirection::Missed;
    call.duration = missed ? 0 : duration.value_or(60);
    return {};
}

} // namespace sim
