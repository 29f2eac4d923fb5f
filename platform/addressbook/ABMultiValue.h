#pragma once

// A multi-value of the address book: an ordered list of values of one type
// (strings, dates), each with a label and an identifier that stays the same
// while the list changes. Made mutable through ABMultiValueCreateMutable
// (AddressBook.h); a person's own values are handed out immutable.

#include <foundation/NSString.h>

#include <cstdint>
#include <vector>

class ABMultiValue : public NSObject {
    VM_DECLARE_CLASS(ABMultiValue, NSObject)
public:
    struct Entry {
        RefPtr<NSObject> value;
        RefPtr<NSString> label; // nil for none
        int32_t identifier {0};
    };

    static Ref<ABMultiValue> create(uint32_t propertyType, bool isMutable);

    uint32_t propertyType() const { return m_propertyType; }
    bool isMutable() const { return m_isMutable; }
    const std::vector<Entry>& entries() const { return m_entries; }
    // The new entry's identifier, or -1 when the list is not mutable, the
    // value is not of its type or no identifier is left after the last.
    int32_t add(NSObject* value, NSString* label);
    // As the book stored it; later additions get identifiers after it.
    int32_t addWithIdentifier(NSObject* value, NSString* label, int32_t identifier);
    // The entry's index, or -1.
    long indexOf(int32_t identifier) const;
    // The same entries, immutable.
    RefPtr<ABMultiValue> immutableCopy() const;

protected:
    ABMultiValue() = default;

private:
    bool holdsItsType(const NSObject* value) const;

    uint32_t m_propertyType {0};
    bool m_isMutable {false};
    int64_t m_nextIdentifier {0}; // one past the largest, which may be the last int32_t
    std::vector<Entry> m_entries;
};
