#pragma once

// UIKit's geometry values beside CoreGraphics' ones.

#include "CGGeometry.h"

struct UIEdgeInsets {
    CGFloat top {0};
    CGFloat left {0};
    CGFloat bottom {0};
    CGFloat right {0};
    bool operator==(const UIEdgeInsets&) const = default;
};

inline UIEdgeInsets UIEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right)
{
    return {top, left, bottom, right};
}

namespace rt {

template <> struct TypeEncoding<UIEdgeInsets> {
    static std::string value() { return "{UIEdgeInsets=dddd}"; }
};

} // namespace rt
