#pragma once

// A call's unique id as the store keeps it. A phone writes UUIDs in their
// canonical upper-case form ("8C457D15-5F1D-47DC-87A8-CDA012AD1B98"), which
// is kept in its sixteen bytes; any other text (a store written elsewhere) is
// kept as it is. A history holds one a call, millions on a large one.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace callhistory {

class CallUniqueId {
public:
    CallUniqueId() = default;
    explicit CallUniqueId(std::string_view text);
    CallUniqueId(const CallUniqueId&);
    CallUniqueId& operator=(const CallUniqueId&);
    CallUniqueId(CallUniqueId&&) noexcept = default;
    CallUniqueId& operator=(CallUniqueId&&) noexcept = default;

    // The text as stored.
    std::string text() const;

private:
    std::array<uint8_t, 16> m_bytes {};
    std::unique_ptr<std::string> m_text; // when it is not a canonical UUID
};

} // namespace callhistory
