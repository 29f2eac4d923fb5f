#pragma once

// A range of UTF-16 units in a string, with the platform's type encoding.

#include <runtime/TypeEncoding.h>

#include "FoundationTypes.h"

struct NSRange {
    NSUInteger location {0};
    NSUInteger length {0};
    bool operator==(const NSRange&) const = default;
};

inline NSRange NSMakeRange(NSUInteger location, NSUInteger length)
{
    return {location, length};
}

inline NSUInteger NSMaxRange(NSRange range)
{
    return range.location + range.length;
}

namespace rt {

template <> struct TypeEncoding<NSRange> {
    static std::string value() { return "{_NSRange=QQ}"; }
};

} // namespace rt
