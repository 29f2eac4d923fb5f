#pragma once

// A call's unique id as the store keeps it. A phone writes UUIDs in their
// canonical upper-case form ("8C457D15-5F1D-47DC-87A8-CDA012AD1B98"), which
// is kept in its sixteen bytes; any other text (a store written elsewhere) is
// kept as it is, on the heap. A history holds one a call, millions on a
// large one, so this is sixteen bytes either way.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace callhistory {

class CallUniqueId {
public:
    CallUniqueId() = default;
    explicit CallUniqueId(std::string_view text);
    CallUniqueId(const CallUniqueId&);
    CallUniqueId& operator=(const CallUniqueId&);
    CallUniqueId(CallUniqueId&&) noexcept;
    CallUniqueId& operator=(CallUniqueId&&) noexcept;
    ~CallUniqueId();

    // The text as stored.
    std::string text() const;

private:
    // Text that is not a canonical UUID: its copy's address in the first
    // eight bytes, all ones in the last eight (a UUID ending so is kept as
    // text too).
    bool holdsText() const;
    std::string* heldText() const;

    alignas(8) std::array<uint8_t, 16> m_bytes {};
};

static_assert(sizeof(CallUniqueId) == 16);

} // namespace callhistory
