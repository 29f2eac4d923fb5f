/*
 * Maps a URL's scheme to a call type, takes the callee from the text after the scheme, and builds
 * a call record that goes into the history once the call's length has run out. A scheme outside
 * the known four, or an empty callee, stops before anything is scheduled.
 */
#include "PlacedCalls.h"

#include <callhistory/CallHistoryStore.h>
#include <foundation/Clock.h>
#include <foundation/DispatchQueue.h>
#include <foundation/NSString.h>
#include <foundation/NSStringPercentEncoding.h>
#include <foundation/NSURL.h>
#include <system/DeviceDescription.h>

#include <optional>

namespace springboard {
namespace {

std::optional<uint32_t> callTypeOf(const std::string& scheme)
{
    if (scheme == "tel" || scheme == "telprompt")
        return callhistory::callTypePhone;
    if (scheme == "facetime")
        return callhistory::callTypeFaceTimeVideo;
    if (scheme == "facetime-audio")
        return callhistory::callTypeFaceTimeAudio;
    return std::nullopt;
}

// What follows "scheme:" and an optional "//", unescaped.
std::string calleeOf(const NSURL& url, const std::string& scheme)
{
    auto text = url.absoluteString();
    std::string rest = text ? text->utf8().substr(scheme.size() + 1) : std::string();
    if (rest.starts_with("//"))
        rest.erase(0, 2);
    return foundation::percentDecoded(rest).value_or(std::string());
}

} // namespace

bool placeCallForURL(const NSURL* url)
{
    auto scheme = url ? url->scheme() : nullptr;
    auto type = scheme ? callTypeOf(scheme->utf8()) : std::nullopt;
    if (!type)
        return false;
    callhistory::NewCall call;
    call.address = calleeOf(*url, scheme->utf8());
    if (call.address.empty())
        return false;
    call.direction = callhistory::CallDirection::Outgoing;
    call.callType = *type;
    call.duration = device::current().placedCallSeconds;
    call.date = foundation::now();
    // The block holds its own copy of the call, since it runs after this function has returned.
    // Seconds become nanoseconds: 2.5 gives 2500000000.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, int64_t(call.duration * 1e9)), dispatch_get_main_queue(),
        [call] { callhistory::CallHistoryStore::open()->addCall(call); });
    return true;
}

} // namespace springboard
