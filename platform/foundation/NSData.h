#pragma once

// Immutable bytes.

#include <runtime/ClassBuilder.h>

#include <cstdint>
#include <span>
#include <vector>

#include "FoundationTypes.h"

class NSString;

class NSData : public NSObject {
    VM_DECLARE_CLASS(NSData, NSObject)
public:
    static Ref<NSData> create(std::vector<uint8_t>);
    static Ref<NSData> create(std::span<const uint8_t>);

    const std::vector<uint8_t>& data() const { return m_bytes; }
    NSUInteger length() const { return m_bytes.size(); }
    // Valid only while the object lives; with no bytes the pointer may be null and must not be
    // read.
    const void* bytes() const { return m_bytes.data(); }
    // "<00112233 4455>"
    RefPtr<NSString> description() const;

    bool isEqual(const NSObject*) const override;
    size_t hash() const override;

protected:
    NSData() = default;
    explicit NSData(std::vector<uint8_t> bytes)
        : m_bytes(std::move(bytes))
    {
    }

private:
    std::vector<uint8_t> m_bytes;
};
