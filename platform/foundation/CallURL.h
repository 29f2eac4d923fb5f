#pragma once

// The URL that places a call (tel, facetime, facetime-audio) or opens a
// conversation with a number or an address: the scheme's prefix followed by
// the identifier as it is, so "+14155550100" gives "tel://+14155550100" and
// "me@example.com" gives "facetime://me@example.com". Only the characters
// that would change what the URL does or make it invalid are
// percent-encoded: space and the other controls, "/", "?", "#", "%", "[",
// "]", "\", ":" (a port), "@" unless it is the only one (several make no
// URL), the characters no URL may hold ("\"", "<", ">", "^", "`", "{", "|",
// "}") and every non-ASCII byte. Every place that makes such a URL from an
// identifier makes it here.

#include <string>
#include <string_view>

namespace foundation {

// Empty for an empty identifier: a scheme alone places no call.
std::string callURLString(std::string_view schemePrefix, std::string_view identifier);

} // namespace foundation
