/*
 * Builds a RequestGuard from the listened addresses and the port, then asks it about a method,
 * Host, Origin and content type. An empty answer means the request is taken; otherwise the answer
 * is the reason as text. Host must name the server with its port, an Origin that is present must
 * match, and a POST must carry JSON. This keeps pages of other sites, and names they point at this
 * machine through DNS, from driving the server.
 */
#include <gtest/gtest.h>

#include "RequestGuard.h"

namespace {

using sim::serve::RequestGuard;

constexpr const char* json = "application/json";

TEST(RequestGuardTest, TakesThePagesOwnRequestsOnEveryAddressListenedOn)
{
    RequestGuard guard({"127.0.0.1", "::1"}, 8080);
    // An IPv6 address stands in brackets in a Host, which keeps its colons apart from the one
    // before the port. "localhost" is taken because loopback is among the addresses.
    for (const char* host : {"127.0.0.1:8080", "[::1]:8080", "localhost:8080"}) {
        EXPECT_FALSE(guard.refusal("GET", host, "", "")) << host;
        EXPECT_FALSE(guard.refusal("POST", host, std::string("http://") + host, json)) << host;
    }
    EXPECT_FALSE(guard.refusal("POST", "127.0.0.1:8080", "", "application/json; charset=utf-8"))
        << "a client that is no browser sends no Origin";
    EXPECT_EQ(guard.pageAddress("::1"), "http://[::1]:8080/");
}

TEST(RequestGuardTest, RefusesOtherSitesAndRebindableNames)
{
    RequestGuard guard({"127.0.0.1", "::1"}, 8080);
    // One request and the exact refusal expected for it. The first four fail on Host: a foreign
    // name, another port, no port and an empty value. The rest have a good Host and fail on
    // Origin, where scheme and port count too, or on the content type.
    struct Case {
        const char* method;
        const char* host;
        const char* origin;
        const char* type;
        const char* why;
    } cases[] {
        {"GET", "attacker.example:8080", "", "",
            "the Host \"attacker.example:8080\" is not this server's address"},
        {"GET", "127.0.0.1:9090", "", "", "the Host \"127.0.0.1:9090\" is not this server's address"},
        {"GET", "127.0.0.1", "", "", "the Host \"127.0.0.1\" is not this server's address"},
        {"GET", "", "", "", "the Host \"\" is not this server's address"},
        {"POST", "127.0.0.1:8080", "http://attacker.example", json,
            "requests from \"http://attacker.example\" are not taken"},
        {"GET", "127.0.0.1:8080", "null", "", "requests from \"null\" are not taken"},
        {"POST", "127.0.0.1:8080", "https://127.0.0.1:8080", json,
            "requests from \"https://127.0.0.1:8080\" are not taken"},
        {"POST", "127.0.0.1:8080", "http://127.0.0.1:8081", json,
            "requests from \"http://127.0.0.1:8081\" are not taken"},
        // A form of another site posts text without asking first.
        {"POST", "127.0.0.1:8080", "", "text/plain", "a request that acts carries JSON"},
        {"OPTIONS", "127.0.0.1:8080", "http://attacker.example", "",
            "requests from \"http://attacker.example\" are not taken"},
    };
    // If a request is wrongly let through, "taken" stands in for the missing reason, so the
    // failure shows it plainly.
    for (const Case& c : cases)
        EXPECT_EQ(guard.refusal(c.method, c.host, c.origin, c.type).value_or("taken"), c.why) << c.host;
}

TEST(RequestGuardTest, AnAddressOtherThanLoopbackHasNoLocalhostName)
{
    RequestGuard guard({"192.168.0.7"}, 8080);
    EXPECT_FALSE(guard.refusal("GET", "192.168.0.7:8080", "", ""));
    EXPECT_TRUE(guard.refusal("GET", "localhost:8080", "", ""));
    EXPECT_TRUE(guard.refusal("GET", "127.0.0.1:8080", "", ""));
}

TEST(RequestGuardTest, EveryAddressTakesNumericHostsOnly)
{
    RequestGuard guard({"0.0.0.0"}, 8080);
    EXPECT_FALSE(guard.refusal("GET", "10.1.2.3:8080", "", ""));
    EXPECT_FALSE(guard.refusal("POST", "[fe80::1]:8080", "http://[fe80::1]:8080", json));
    EXPECT_TRUE(guard.refusal("GET", "rebound.example:8080", "", ""));
    EXPECT_TRUE(guard.refusal("GET", "10.1.2.3:9090", "", ""));
    // Without brackets, "fe80::1:8080" is itself a valid IPv6 address, so the port could not be
    // told apart.
    EXPECT_TRUE(guard.refusal("GET", "fe80::1:8080", "", "")) << "an IPv6 Host is bracketed";
}

} // namespace
