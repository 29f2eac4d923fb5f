#pragma once

// The asset catalog of a bundle. Here a catalog is the bundle's "Assets"
// folder of PNG files named "<name>@<scale>x.png" (or "<name>.png" at scale
// 1); an image is taken at the main screen's scale when there is one, else
// at the nearest other scale, larger first.

#include <runtime/ClassBuilder.h>

#include <string>

class NSBundle;
class UIImage;

class _UIAssetManager : public NSObject {
    VM_DECLARE_CLASS(_UIAssetManager, NSObject)
public:
    // Nil unless the argument is a bundle with an asset catalog.
    static RefPtr<_UIAssetManager> assetManagerForBundle(Class, const NSObject* bundle);

    // Nil when the catalog has no image of that name.
    RefPtr<UIImage> imageNamed(const NSObject* name) const;

protected:
    _UIAssetManager() = default;
    explicit _UIAssetManager(std::string folder)
        : m_folder(std::move(folder))
    {
    }

private:
    std::string m_folder; // device path
};
