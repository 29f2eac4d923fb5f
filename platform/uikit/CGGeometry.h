/*
 * Defines points, sizes and rectangles as plain doubles, with helpers that read their edges and
 * encodings that describe them to the runtime. A rectangle may have a negative width or height,
 * which the edge and size helpers normalise as they read, leaving the stored fields as they are.
 */
#pragma once

// CoreGraphics' value types. They cross message sends by value, with the
// platform's type encodings.

#include <runtime/TypeEncoding.h>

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
