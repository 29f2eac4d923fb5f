#include "UIImage.h"

#include <foundation/DeviceRoot.h>
#include <foundation/NSData.h>
#include <foundation/NSString.h>

#include <filesystem>
#include <span>

VM_DEFINE_CLASS(UIImage)

void UIImage::registerClass(rt::ClassBuilder<UIImage>& b)
{
    b.classMethod<&UIImage::imageWithContentsOfFile>("imageWithContentsOfFile:");
    b.method<&UIImage::size>("size");
    b.method<&UIImage::scale>("scale");
    b.method<&UIImage::CGImage>("CGImage");
}

UIImage::UIImage(cairo_surface_t* surface, CGFloat scale)
    : m_image(std::make_unique<::CGImage>(surface))
    , m_scale(scale)
{
}

RefPtr<UIImage> UIImage::create(cairo_surface_t* surface, CGFloat scale)
{
    if (!surface)
        return nullptr;
    // The caller has given up its reference, so a refused surface must be destroyed here or it
    // would leak. The negated test also refuses a NaN scale, and a scale of 0 would make size()
    // divide by zero.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE || !(scale > 0)) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return make<UIImage>(surface, scale);
}

RefPtr<UIImage> UIImage::imageWithContentsOfFile(Class, const NSObject* devicePath)
{
    auto* path = dynamicDowncast<const NSString>(devicePath);
    if (!path)
        return nullptr;
    std::string file = foundation::resolveDevicePath(path->utf8());
    std::error_code error;
    if (file.empty() || !std::filesystem::is_regular_file(file, error))
        return nullptr;
    std::string stem = std::filesystem::path(file).stem().string();
    CGFloat scale = stem.ends_with("@3x") ? 3 : stem.ends_with("@2x") ? 2 : 1;
    return create(cairo_image_surface_create_from_png(file.c_str()), scale);
}

CGSize UIImage::size() const
{
    return {
        double(CGImageGetWidth(m_image.get())) / m_scale, double(CGImageGetHeight(m_image.get())) / m_scale};
}

std::optional<std::vector<uint8_t>> UIImage::pngData() const
{
    std::vector<uint8_t> bytes;
    // Cairo hands over the output in pieces, so each is appended. The lambda captures nothing, as
    // a C callback requires, and reaches the vector through the closure pointer.
    auto write = [](void* closure, const unsigned char* data, unsigned length) {
        auto* out = static_cast<std::vector<uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(m_image->surface(), write, &bytes) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    return bytes;
}

RefPtr<NSData> UIImagePNGRepresentation(const UIImage* image)
{
    auto bytes = image ? image->pngData() : std::nullopt;
    return bytes ? RefPtr(NSData::create(std::move(*bytes))) : nullptr;
}
