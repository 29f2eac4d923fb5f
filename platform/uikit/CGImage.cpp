/*
 * Reads a bitmap's size in pixels from its Cairo surface, with 0 for a null image.
 */
#include "CGImage.h"

size_t CGImageGetWidth(CGImageRef image)
{
    return image ? size_t(cairo_image_surface_get_width(image->surface())) : 0;
}

size_t CGImageGetHeight(CGImageRef image)
{
    return image ? size_t(cairo_image_surface_get_height(image->surface())) : 0;
}
