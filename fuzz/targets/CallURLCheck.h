#pragma once

// What a URL made from a number or an address (foundation::callURLString)
// must be, whatever the number or address: parsed as the platform parses URLs
// (uriparser, as NSURL does), it has the scheme it was made with and carries
// the whole identifier in one place. After "scheme://" that place is the
// authority: the host, or the user and the host of an address with one "@";
// after "scheme:" it is the path, one segment. Nothing of the identifier
// becomes a port, another segment, a query or a fragment.

#include <foundation/NSString.h>
#include <foundation/NSURL.h>

#include <uriparser/Uri.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

inline std::string uriText(const UriTextRangeA& range)
{
    return range.first ? std::string(range.first, range.afterLast) : std::string();
}

inline std::string uriDecoded(std::string text)
{
    if (text.empty())
        return text;
    const char* end = uriUnescapeInPlaceA(text.data());
    text.resize(size_t(end - text.data()));
    return text;
}

// Empty when the URL is as it must be, else what is wrong with it.
inline std::string callURLProblem(
    const std::string& url, std::string_view scheme, std::string_view identifier)
{
    UriUriA uri;
    const char* errorAt = nullptr;
    if (url.find('\0') != std::string::npos || uriParseSingleUriA(&uri, url.c_str(), &errorAt) != URI_SUCCESS)
        return "no URL";
    bool authority = url.compare(scheme.size(), 3, "://") == 0;
    std::string problem;
    auto expect = [&](bool holds, const char* what) {
        if (!holds && problem.empty())
            problem = what;
    };
    expect(uriText(uri.scheme) == scheme, "another scheme");
    expect(!uri.portText.first, "a port");
    expect(!uri.query.first, "a query");
    expect(!uri.fragment.first, "a fragment");
    if (authority) {
        size_t at = identifier.find('@');
        bool oneAt = at != std::string_view::npos && identifier.find('@', at + 1) == std::string_view::npos;
        expect(!uri.pathHead && !uri.absolutePath, "a path");
        expect(uri.hostText.first, "no host");
        expect(bool(uri.userInfo.first) == oneAt, oneAt ? "no user" : "a user");
        std::string user = uriDecoded(uriText(uri.userInfo));
        std::string host = uriDecoded(uriText(uri.hostText));
        expect((oneAt ? user + "@" + host : host) == identifier, "not the whole identifier");
        // The host the platform hands to whoever opens the URL.
        auto parsed = NSURL::fromString(url);
        expect(parsed && parsed->host() && parsed->host()->utf8() == host, "the platform reads another host");
    } else {
        expect(!uri.hostText.first && !uri.userInfo.first, "a host");
        expect(uri.pathHead && !uri.pathHead->next && !uri.absolutePath, "not one segment");
        std::string path = uri.pathHead ? uriDecoded(uriText(uri.pathHead->text)) : std::string();
        expect(path == identifier, "not the whole identifier");
        auto parsed = NSURL::fromString(url);
        expect(parsed && parsed->path()->utf8() == path, "the platform reads another path");
    }
    uriFreeUriMembersA(&uri);
    return problem;
}

// Aborts, telling why, when the URL is not as it must be.
inline void expectCallURL(const std::string& url, std::string_view scheme, std::string_view identifier)
{
    std::string problem = callURLProblem(url, scheme, identifier);
    if (problem.empty())
        return;
    std::fprintf(
        stderr, "%s from %zu bytes of identifier: %s\n", problem.c_str(), identifier.size(), url.c_str());
    std::abort();
}

} // namespace fuzz
