#pragma once

// Images over a Cairo bitmap. The size is in points: pixels divided by the
// scale, which a file name's "@2x" or "@3x" ending gives.

#include <runtime/ClassBuilder.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "CGGeometry.h"
#include "CGImage.h"

class NSData;

class UIImage : public NSObject {
    VM_DECLARE_CLASS(UIImage, NSObject)
public:
    // Adopts the reference to the surface; nil for a surface in error.
    static RefPtr<UIImage> create(cairo_surface_t*, CGFloat scale);
    // A PNG file by device path; nil when it is missing or not a PNG.
    static RefPtr<UIImage> imageWithContentsOfFile(Class, const NSObject* devicePath);

    CGSize size() const;
    CGFloat scale() const { return m_scale; }
    CGImageRef CGImage() const { return m_image.get(); }

    std::optional<std::vector<uint8_t>> pngData() const;

protected:
    UIImage() = default;
    UIImage(cairo_surface_t*, CGFloat scale);

private:
    std::unique_ptr<::CGImage> m_image;
    CGFloat m_scale {1};
};

// Nil for a nil image.
RefPtr<NSData> UIImagePNGRepresentation(const UIImage*);
