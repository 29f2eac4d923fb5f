/*
 * Turns JSON that is already parsed into a pointer step or a call. Both readers check that a key
 * is there and has the right type before they read it, since nlohmann's get would throw on a wrong
 * type. The first value that does not fit ends the reading with nullopt, so a caller gets a
 * complete request or none. Keys that are not asked for are ignored.
 */
#include "PageRequests.h"

#include <algorithm>
#include <cmath>

namespace sim::serve {
namespace {

// In seconds, and itself allowed: 86400 is taken, 86400.5 refuses the whole call.
constexpr double longestCall = 86400;

} // namespace

std::optional<PointerRequest> parsePointerRequest(const nlohmann::json& body)
{
    if (!body.is_object() || !body.contains("phase") || !body["phase"].is_string())
        return std::nullopt;
    static const std::pair<const char*, PointerRequest::Phase> phases[] {{"down", PointerRequest::Down},
        {"move", PointerRequest::Move}, {"up", PointerRequest::Up}, {"cancel", PointerRequest::Up}};
    // An unknown phase leaves this at the end of the table; it may be dereferenced only after the
    // check below.
    auto phase = std::find_if(
        std::begin(phases), std::end(phases), [&](auto& known) { return body["phase"] == known.first; });
    auto coordinate = [&](const char* key) -> std::optional<CGFloat> {
        if (!body.contains(key) || !body[key].is_number())
            return std::nullopt;
        double value = body[key].get<double>();
        return std::isfinite(value) ? std::optional<CGFloat>(value) : std::nullopt;
    };
    auto x = coordinate("x");
    auto y = coordinate("y");
    if (phase == std::end(phases) || !x || !y)
        return std::nullopt;
    return PointerRequest {phase->second, {*x, *y}};
}

std::optional<CallRequest> parseCallRequest(const nlohmann::json& body)
{
    if (!body.is_object() || !body.contains("number") || !body["number"].is_string())
        return std::nullopt;
    CallRequest call;
    call.number = body["number"].get<std::string>();
    // Counts bytes of UTF-8, not characters.
    if (call.number.empty() || call.number.size() > 256)
        return std::nullopt;
    // An absent key keeps the default of CallRequest; one that is there must be a listed string,
    // so null is refused here, while a null duration counts as absent.
    auto text = [&](const char* key, std::string& into, std::initializer_list<const char*> choices) {
        if (!body.contains(key))
            return true;
        if (!body[key].is_string())
            return false;
        into = body[key].get<std::string>();
        return std::find(choices.begin(), choices.end(), into) != choices.end();
    };
    if (!text("direction", call.direction, {"incoming", "outgoing", "missed"})
        || !text("kind", call.kind, {"phone", "facetime-video", "facetime-audio"}))
        return std::nullopt;
    if (body.contains("duration") && !body["duration"].is_null()) {
        if (!body["duration"].is_number())
            return std::nullopt;
        double seconds = body["duration"].get<double>();
        // Put as a negated range so that NaN, which fails every comparison, is refused too.
        if (!(seconds >= 0 && seconds <= longestCall))
            return std::nullopt;
        call.duration = seconds;
    }
    return call;
}

} // namespace sim::serve
