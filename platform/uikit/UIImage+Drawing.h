#pragma once

// Drawing an image into the current context (drawInRect:, drawAtPoint:), as
// the platform adds it to UIImage: upright, scaled to fill the rectangle.

#include <cairo.h>

#include "CGGeometry.h"

class UIImage;

void UIImageDrawInRect(const UIImage*, CGRect);
// The same into a given Cairo context (the user space is taken as is).
void UIImageDrawInRectWithCairo(const UIImage*, cairo_t*, CGRect);
