#pragma once

// CoreGraphics' value types. They cross message sends by value, with the
// platform's type encodings.

#include <runtime/TypeEncoding.h>

#include <algorithm>
#include <cmath>
#include <limits>

using CGFloat = double;

struct CGPoint {
    CGFloat x {0};
    CGFloat y {0};
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    CGFloat width {0};
    CGFloat height {0};
    bool operator==(const CGSize&) const = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
    bool operator==(const CGRect&) const = default;
};

inline constexpr CGPoint CGPointZero {};
inline constexpr CGSize CGSizeZero {};
inline constexpr CGRect CGRectZero {};

inline CGPoint CGPointMake(CGFloat x, CGFloat y)
{
    return {x, y};
}

inline CGSize CGSizeMake(CGFloat width, CGFloat height)
{
    return {width, height};
}

inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height)
{
    return {{x, y}, {width, height}};
}

// A negative width extends to the left of the origin: with x 10 and width -4 the minimum is 6, the
// width 4 and the maximum 10.
inline CGFloat CGRectGetMinX(CGRect rect)
{
    return rect.size.width < 0 ? rect.origin.x + rect.size.width : rect.origin.x;
}

inline CGFloat CGRectGetMinY(CGRect rect)
{
    return rect.size.height < 0 ? rect.origin.y + rect.size.height : rect.origin.y;
}

inline CGFloat CGRectGetWidth(CGRect rect)
{
    return rect.size.width < 0 ? -rect.size.width : rect.size.width;
}

inline CGFloat CGRectGetHeight(CGRect rect)
{
    return rect.size.height < 0 ? -rect.size.height : rect.size.height;
}

// Built from the normalised minimum and width, so it is right for either sign of the stored width.
inline CGFloat CGRectGetMaxX(CGRect rect)
{
    return CGRectGetMinX(rect) + CGRectGetWidth(rect);
}

inline CGFloat CGRectGetMaxY(CGRect rect)
{
    return CGRectGetMinY(rect) + CGRectGetHeight(rect);
}

// Compares the stored fields, not the area covered: (10, 0, -4, 5) and (6, 0, 4, 5) are unequal. A
// NaN field makes a rectangle unequal even to itself.
inline bool CGRectEqualToRect(CGRect a, CGRect b)
{
    return a == b;
}

inline CGFloat CGRectGetMidX(CGRect rect)
{
    return rect.origin.x + rect.size.width / 2;
}

inline CGFloat CGRectGetMidY(CGRect rect)
{
    return rect.origin.y + rect.size.height / 2;
}

// Sizes are taken as they are: the rectangles here never have negative ones.
inline bool CGRectContainsPoint(CGRect rect, CGPoint point)
{
    return point.x >= rect.origin.x && point.x < rect.origin.x + rect.size.width && point.y >= rect.origin.y
        && point.y < rect.origin.y + rect.size.height;
}

inline CGRect CGRectInset(CGRect rect, CGFloat dx, CGFloat dy)
{
    return {{rect.origin.x + dx, rect.origin.y + dy}, {rect.size.width - 2 * dx, rect.size.height - 2 * dy}};
}

// The null rectangle, what two rectangles that do not meet have in common.
inline const CGRect CGRectNull {
    {std::numeric_limits<CGFloat>::infinity(), std::numeric_limits<CGFloat>::infinity()}, {0, 0}};

inline bool CGRectIsNull(CGRect rect)
{
    return std::isinf(rect.origin.x) || std::isinf(rect.origin.y);
}

inline bool CGRectIsEmpty(CGRect rect)
{
    return CGRectIsNull(rect) || rect.size.width <= 0 || rect.size.height <= 0;
}

inline CGRect CGRectIntersection(CGRect a, CGRect b)
{
    CGFloat left = std::max(a.origin.x, b.origin.x);
    CGFloat top = std::max(a.origin.y, b.origin.y);
    CGFloat right = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    CGFloat bottom = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    if (CGRectIsNull(a) || CGRectIsNull(b) || right <= left || bottom <= top)
        return CGRectNull;
    return {{left, top}, {right - left, bottom - top}};
}

namespace rt {

// Each "d" stands for one double, so these strings must change along with CGFloat or the order of
// the fields.
template <> struct TypeEncoding<CGPoint> {
    static std::string value() { return "{CGPoint=dd}"; }
};
template <> struct TypeEncoding<CGSize> {
    static std::string value() { return "{CGSize=dd}"; }
};
template <> struct TypeEncoding<CGRect> {
    static std::string value() { return "{CGRect={CGPoint=dd}{CGSize=dd}}"; }
};

} // namespace rt
