/*
 * Builds the brace-and-comma text for points, sizes and rectangles, with the numbers written by
 * UIViewFormatNumber.
 */
#include "UIGeometry.h"

#include <foundation/NSString.h>

#include "UIView.h"

RefPtr<NSString> NSStringFromCGPoint(CGPoint point)
{
    return NSString::create("{" + UIViewFormatNumber(point.x) + ", " + UIViewFormatNumber(point.y) + "}");
}

RefPtr<NSString> NSStringFromCGSize(CGSize size)
{
    return NSString::create(
        "{" + UIViewFormatNumber(size.width) + ", " + UIViewFormatNumber(size.height) + "}");
}

RefPtr<NSString> NSStringFromCGRect(CGRect rect)
{
    // The inner texts bring their own braces, so only the outer pair is added.
    return NSString::create(
        "{" + NSStringFromCGPoint(rect.origin)->utf8() + ", " + NSStringFromCGSize(rect.size)->utf8() + "}");
}
