#pragma once

// The datagram that carries one Darwin notification between processes: a
// four-byte tag, then the name's bytes. Any process that can write the socket
// folder can send one, so decoding takes only a tag followed by a valid name,
// and nothing else.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace notify {

inline constexpr std::string_view datagramTag = "VMN1";
inline constexpr size_t maximumNameLength = 1024;
inline constexpr size_t maximumDatagramLength = datagramTag.size() + maximumNameLength;

// A name is 1 to maximumNameLength bytes of well-formed UTF-8 without NUL.
bool isValidNotificationName(std::string_view);

// Empty for an invalid name.
std::string encodeDatagram(std::string_view name);
std::optional<std::string> decodeDatagram(std::string_view bytes);

} // namespace notify
