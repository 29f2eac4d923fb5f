/*
 * Finds PNG images by name in a bundle's Assets folder. A manager is made only when that folder
 * exists, and imageNamed: builds candidate file names from the folder, trying one scale after
 * another until an image loads.
 */
#include "_UIAssetManager.h"

#include <foundation/DeviceRoot.h>
#include <foundation/NSBundle.h>
#include <foundation/NSString.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "UIImage.h"
#include "UIScreen.h"

VM_DEFINE_CLASS(_UIAssetManager)

void _UIAssetManager::registerClass(rt::ClassBuilder<_UIAssetManager>& b)
{
    b.classMethod<&_UIAssetManager::assetManagerForBundle>("assetManagerForBundle:");
    b.method<&_UIAssetManager::imageNamed>("imageNamed:");
}

RefPtr<_UIAssetManager> _UIAssetManager::assetManagerForBundle(Class, const NSObject* object)
{
    auto* bundle = dynamicDowncast<const NSBundle>(object);
    auto path = bundle ? bundle->bundlePath() : nullptr;
    if (!path)
        return nullptr;
    std::string folder = path->utf8() + "/Assets";
    // The resolved path serves only this check; the manager is given the device path. The error
    // code keeps is_directory from throwing.
    std::string linuxFolder = foundation::resolveDevicePath(folder);
    std::error_code error;
    if (linuxFolder.empty() || !std::filesystem::is_directory(linuxFolder, error))
        return nullptr;
    return make<_UIAssetManager>(folder);
}

RefPtr<UIImage> _UIAssetManager::imageNamed(const NSObject* object) const
{
    auto* name = dynamicDowncast<const NSString>(object);
    // A slash or a leading dot is refused, so a name cannot lead out of the folder.
    if (!name || name->utf8().empty() || name->utf8().find('/') != std::string::npos
        || name->utf8()[0] == '.')
        return nullptr;
    int screenScale = int(std::lround(UIScreen::mainScreen()->scale()));
    std::vector<int> scales {1, 2, 3};
    // Nearest scale first, the larger on a tie: a screen of scale 2 tries 2, 3, 1.
    std::stable_sort(scales.begin(), scales.end(), [&](int a, int b) {
        int distanceA = std::abs(a - screenScale), distanceB = std::abs(b - screenScale);
        return distanceA != distanceB ? distanceA < distanceB : a > b;
    });
    for (int scale : scales) {
        std::string file
            = m_folder + "/" + name->utf8() + (scale == 1 ? "" : "@" + std::to_string(scale) + "x") + ".png";
        if (auto image
            = UIImage::imageWithContentsOfFile(UIImage::classObject(), NSString::create(file).get()))
            return image;
    }
    return nullptr;
}
