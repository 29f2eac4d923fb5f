#pragma once

// What velmora-sim --serve listens on: the port (none: 8080 or the next free
// one; 0: any free one the system picks) and the addresses, loopback only
// unless the user names others.

#include <arpa/inet.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim::serve {

inline constexpr uint16_t defaultPort = 8080;
// How many ports after the default are tried when it is taken.
inline constexpr uint16_t portsTried = 20;

struct ServeOptions {
    std::optional<uint16_t> port;
    std::vector<std::string> addresses {"127.0.0.1", "::1"};
    bool addressesChosen {false};
    bool asked {false}; // --serve itself was given, not only --serve-address
};

// An IPv4 or IPv6 address in numeric form, as --serve-address takes it.
inline bool isNumericAddress(const std::string& address)
{
    unsigned char bytes[16];
    return inet_pton(AF_INET, address.c_str(), bytes) == 1
        || inet_pton(AF_INET6, address.c_str(), bytes) == 1;
}

} // namespace sim::serve
