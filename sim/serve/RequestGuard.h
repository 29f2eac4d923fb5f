#pragma once

// Which requests the served page answers. A page of another site in the same
// browser may send requests to a local port, and a name it controls may be
// made to resolve to 127.0.0.1 (DNS rebinding); both are told apart from the
// page's own requests by their Host and Origin headers. A request is taken
// only when its Host is an address the server listens on (or "localhost" on
// a loopback address), with the port, and its Origin, when it has one, is
// "http://" and such a host. A server listening on every address (0.0.0.0,
// ::) takes any numeric address as Host: a rebound name is never numeric.
// A request that acts must say it carries JSON, which a page of another site
// cannot send without asking first (a CORS preflight, refused here too).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim::serve {

class RequestGuard {
public:
    RequestGuard(const std::vector<std::string>& addresses, uint16_t port);

    // Why the request is refused; nothing when it is taken. The headers are
    // as received (empty when absent).
    std::optional<std::string> refusal(const std::string& method, const std::string& host,
        const std::string& origin, const std::string& contentType) const;

    bool isServedHost(const std::string& host) const;
    // The page's address on the first address, "http://127.0.0.1:8080/".
    std::string pageAddress(const std::string& address) const;

private:
    std::vector<std::string> m_hosts; // "127.0.0.1:8080", "[::1]:8080", "localhost:8080"
    bool m_anyNumericHost {false};
    uint16_t m_port;
};

} // namespace sim::serve
