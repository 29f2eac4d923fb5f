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

class NSString;

// "{x, y}", "{w, h}", "{{x, y}, {w, h}}", as the platform writes them.
RefPtr<NSString> NSStringFromCGPoint(CGPoint);
RefPtr<NSString> NSStringFromCGSize(CGSize);
RefPtr<NSString> NSStringFromCGRect(CGRect);
