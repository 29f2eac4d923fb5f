/*
 * Decides from a request's method and headers whether it is answered. The constructor turns the
 * listening addresses into the exact Host texts a browser would send, and isServedHost looks a
 * Host up among them, or takes numeric ones when a wildcard address is served. refusal applies
 * that same test to the Host and to the host inside the Origin, then looks at the content type.
 * Nothing changes after construction.
 */
#include "RequestGuard.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>

#include "ServeOptions.h"

namespace sim::serve {
namespace {

// Only tells the forms apart, as dotted IPv4 addresses and host names hold no colon; it does not
// validate.
bool isIPv6(const std::string& address)
{
    return address.find(':') != std::string::npos;
}

// An IPv6 address needs brackets to keep its colons apart from the port's: "::1" and 8080 give
// "[::1]:8080".
std::string hostForm(const std::string& address, uint16_t port)
{
    return (isIPv6(address) ? "[" + address + "]" : address) + ":" + std::to_string(port);
}

bool isLoopback(const std::string& address)
{
    in_addr v4 {};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6 {};
    return inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool isWildcard(const std::string& address)
{
    in_addr v4 {};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1)
        return v4.s_addr == INADDR_ANY;
    in6_addr v6 {};
    return inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_UNSPECIFIED(&v6);
}

// "127.0.0.1:8080" or "[::1]:8080" split into its address and port; nothing
// when the port is missing.
std::optional<std::pair<std::string, std::string>> splitHost(const std::string& host)
{
    // The last colon starts the port. "::1:8080" is refused below, because without brackets the
    // address left of it, "::1", still holds colons.
    size_t colon = host.rfind(':');
    if (colon == std::string::npos || colon + 1 == host.size())
        return std::nullopt;
    std::string address = host.substr(0, colon);
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    else if (isIPv6(address))
        return std::nullopt;
    return std::make_pair(address, host.substr(colon + 1));
}

bool startsWithIgnoringCase(const std::string& text, const char* prefix)
{
    // A prefix is enough, so "application/json; charset=utf-8" matches as well.
    size_t length = std::strlen(prefix);
    return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

} // namespace

RequestGuard::RequestGuard(const std::vector<std::string>& addresses, uint16_t port)
    : m_port(port)
{
    for (const std::string& address : addresses) {
        if (isWildcard(address))
            m_anyNumericHost = true;
        m_hosts.push_back(hostForm(address, port));
        if (isLoopback(address)
            && std::find(m_hosts.begin(), m_hosts.end(), hostForm("localhost", port)) == m_hosts.end())
            m_hosts.push_back(hostForm("localhost", port));
    }
}

bool RequestGuard::isServedHost(const std::string& host) const
{
    if (std::find(m_hosts.begin(), m_hosts.end(), host) != m_hosts.end())
        return true;
    if (!m_anyNumericHost)
        return false;
    auto parts = splitHost(host);
    // The port is compared as text, so "08080" does not match 8080.
    return parts && parts->second == std::to_string(m_port) && isNumericAddress(parts->first);
}

std::optional<std::string> RequestGuard::refusal(const std::string& method, const std::string& host,
    const std::string& origin, const std::string& contentType) const
{
    if (!isServedHost(host))
        return "the Host \"" + host + "\" is not this server's address";
    if (!origin.empty() && !(origin.starts_with("http://") && isServedHost(origin.substr(7))))
        return "requests from \"" + origin + "\" are not taken";
    // GET and HEAD need no content type, so what they reach must not act on the device.
    if (method != "GET" && method != "HEAD" && !startsWithIgnoringCase(contentType, "application/json"))
        return "a request that acts carries JSON";
    return std::nullopt;
}

std::string RequestGuard::pageAddress(const std::string& address) const
{
    return "http://" + hostForm(address, m_port) + "/";
}

} // namespace sim::serve
