/*
 * Checks that the device, the screen and the asset catalog answer according to the device
 * description in force and the files on the simulated device. A test makes a description current
 * with setDevice, writes a bundle and its images as raw files, and then asks the classes by
 * message, as a plug-in would. The description has to be set before an image is looked up, because
 * the screen's scale decides which file is chosen.
 */
#include "support/SimulatedDevice.h"

#include <foundation/NSBundle.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>
#include <system/DeviceDescription.h>
#include <uikit/UIDevice.h>
#include <uikit/UIImage.h>
#include <uikit/UIScreen.h>
#include <uikit/_UIAssetManager.h>

namespace {

class DeviceTest : public testing::Test {
protected:
    SimulatedDevice device;

    // Replaces the whole current description. The system version and the size in points stay
    // fixed, so cases differ only in device class and scale.
    void setDevice(const std::string& deviceClass, double scale)
    {
        device::DeviceDescription description;
        description.deviceClass = deviceClass;
        description.systemVersion = "7.1.2";
        description.screenWidth = 320;
        description.screenHeight = 568;
        description.screenScale = scale;
        device::setCurrent(description);
    }

    // A one-colour PNG of the given pixel size.
    static std::string png(int side)
    {
        // Nothing is painted: cairo clears a new image surface to zero, which gives the single
        // colour. The side counts pixels, not points.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
        auto image = UIImage::create(surface, 1);
        auto bytes = image->pngData();
        return std::string(bytes->begin(), bytes->end());
    }

    // Goes from path to bundle, from bundle to its asset manager and from there to the image by
    // name. The result is null when the catalog has no image for the name.
    RefPtr<UIImage> assetImage(const char* bundlePath, const char* name)
    {
        auto bundle = msgSend<RefPtr<NSBundle>>(
            NSBundle::classObject(), "bundleWithPath:"_sel, NSString::create(bundlePath).get());
        auto manager = msgSend<RefPtr<_UIAssetManager>>(
            _UIAssetManager::classObject(), "assetManagerForBundle:"_sel, bundle.get());
        return msgSend<RefPtr<UIImage>>(manager, "imageNamed:"_sel, NSString::create(name).get());
    }

    // Writes the Info.plist alone, with an identifier and no Assets directory. A test that wants a
    // catalog adds files below Assets itself.
    void writeBundle(const std::string& path)
    {
        auto info = NSDictionary::create(
            {{NSString::create("CFBundleIdentifier"), NSString::create("com.example")}});
        auto bytes = PropertyList::serialize(info.get(), PropertyList::Format::XML);
        device.writeRaw(path + "/Info.plist", std::string(bytes->begin(), bytes->end()));
    }
};

} // namespace

TEST_F(DeviceTest, DeviceAndScreenFollowTheDescription)
{
    struct Case {
        const char* deviceClass;
        NSInteger idiom;
        const char* model;
    };
    // The iPod shares idiom 0 with the iPhone but has a model name that differs from its device
    // class, so the model cannot simply repeat the class.
    for (auto& c : {Case {"iPhone", 0, "iPhone"}, Case {"iPod", 0, "iPod touch"}, Case {"iPad", 1, "iPad"}}) {
        setDevice(c.deviceClass, 2);
        auto current = msgSend<RefPtr<UIDevice>>(UIDevice::classObject(), "currentDevice"_sel);
        EXPECT_EQ(msgSend<NSInteger>(current, "userInterfaceIdiom"_sel), c.idiom) << c.deviceClass;
        EXPECT_EQ(msgSend<RefPtr<NSString>>(current, "model"_sel)->utf8(), c.model);
        EXPECT_EQ(msgSend<RefPtr<NSString>>(current, "systemVersion"_sel)->utf8(), "7.1.2");
    }
    // The loop's last case left a scale of 2. The bounds stay 320 by 568 because they are in
    // points, not pixels.
    auto screen = msgSend<RefPtr<UIScreen>>(UIScreen::classObject(), "mainScreen"_sel);
    EXPECT_EQ(msgSend<CGFloat>(screen, "scale"_sel), 2);
    EXPECT_EQ(msgSend<CGRect>(screen, "bounds"_sel), CGRectMake(0, 0, 320, 568));
}

TEST_F(DeviceTest, AssetCatalogPrefersTheScreensScale)
{
    writeBundle("/A.app");
    // The sides are 2, 4 and 6 pixels for scales 1, 2 and 3, so each variant measures 2 by 2
    // points. The scale, not the size, tells which file was taken.
    device.writeRaw("/A.app/Assets/both.png", png(2));
    device.writeRaw("/A.app/Assets/both@2x.png", png(4));
    device.writeRaw("/A.app/Assets/both@3x.png", png(6));
    device.writeRaw("/A.app/Assets/onlyOne.png", png(2));
    struct Case {
        double screenScale;
        const char* name;
        double imageScale;
    };
    // In the last case the screen wants scale 2 but only the plain file exists; it is used and
    // keeps its own scale of 1.
    const Case cases[] = {
        {2, "both", 2},
        {3, "both", 3},
        {1, "both", 1},
        {2, "onlyOne", 1},
    };
    for (auto& c : cases) {
        setDevice("iPhone", c.screenScale);
        auto image = assetImage("/A.app", c.name);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->scale(), c.imageScale) << c.name << " at " << c.screenScale;
        EXPECT_EQ(image->size(), CGSizeMake(2, 2));
    }
    // An unknown name, an empty one, one with path steps and one with a leading dot all give null.
    for (const char* name : {"missing", "", "../A.app/Assets/both", ".hidden"})
        EXPECT_FALSE(assetImage("/A.app", name)) << name;
}

TEST_F(DeviceTest, NoAssetManagerWithoutACatalog)
{
    writeBundle("/NoAssets.app");
    auto bundle = msgSend<RefPtr<NSBundle>>(
        NSBundle::classObject(), "bundleWithPath:"_sel, NSString::create("/NoAssets.app").get());
    // Makes sure that the bundle itself opened, so that the null manager below is due to the
    // absent catalog.
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(msgSend<RefPtr<_UIAssetManager>>(
        _UIAssetManager::classObject(), "assetManagerForBundle:"_sel, bundle.get()));
    // No bundle, and below an object that is not a bundle, give null as well.
    EXPECT_FALSE(msgSend<RefPtr<_UIAssetManager>>(
        _UIAssetManager::classObject(), "assetManagerForBundle:"_sel, nullptr));
    EXPECT_FALSE(msgSend<RefPtr<_UIAssetManager>>(_UIAssetManager::classObject(),
        "assetManagerForBundle:"_sel, NSString::create("/NoAssets.app").get()));
}
