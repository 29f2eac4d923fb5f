#pragma once

// What the page asks of the device, read from its JSON: a pointer's step and
// a call to record. Each reader answers nothing for JSON that is not one, so
// the server refuses it before anything reaches the device.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include <uikit/CGGeometry.h>

namespace sim::serve {

struct PointerRequest {
    enum Phase { Down, Move, Up } phase;
    CGPoint point; // in points of the screen as held
};
// Nothing unless the JSON is {"phase": "down"|"move"|"up"|"cancel", "x", "y"}
// with finite numbers (a cancelled pointer lifts the finger).
std::optional<PointerRequest> parsePointerRequest(const nlohmann::json&);

struct CallRequest {
    std::string number;
    std::string direction {"incoming"}; // incoming, outgoing, missed
    std::string kind {"phone"}; // phone, facetime-video, facetime-audio
    std::optional<double> duration;
};
// Nothing when the JSON is not a call: a number of 1 to 256 bytes, a
// direction, a kind and a duration from 0 to 86400 seconds as above.
std::optional<CallRequest> parseCallRequest(const nlohmann::json&);

} // namespace sim::serve
