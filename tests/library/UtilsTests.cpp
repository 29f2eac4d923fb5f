#include "support/ImagePixels.h"
#include "support/SimulatedDevice.h"

#include <foundation/NSArray.h>
#include <foundation/NSBundle.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/StringsTable.h>
#include <system/DeviceDescription.h>
#include <system/InstalledApplications.h>
#include <uikit/UIColor.h>
#include <uikit/UIGraphics.h>
#include <uikit/UIImage.h>

#include <TLVelmoraUtils.h>

#include <cstring>

namespace {

Class utils()
{
    return TLVelmoraUtils::classObject();
}

RefPtr<NSString> string(const char* text)
{
    return NSString::create(text);
}

// A nil string becomes "(nil)", so that it cannot be mistaken for an empty one and failures stay
// readable.
std::string text(const RefPtr<NSString>& value)
{
    return value ? value->utf8() : "(nil)";
}

// Entries of a settings pane answer their properties, as specifiers do.
class TestSpecifier : public NSObject {
    // Gives the class its own runtime entry. Its properties are then reached by message, so the
    // code under test needs to know nothing about this C++ type.
    VM_DECLARE_CLASS(TestSpecifier, NSObject)
public:
    static RefPtr<TestSpecifier> create(RefPtr<NSDictionary> properties)
    {
        auto specifier = make<TestSpecifier>();
        specifier->m_properties = std::move(properties);
        return specifier;
    }
    RefPtr<NSDictionary> properties() const { return m_properties; }

protected:
    TestSpecifier() = default;

private:
    RefPtr<NSDictionary> m_properties;
};

VM_DEFINE_CLASS(TestSpecifier)

void TestSpecifier::registerClass(rt::ClassBuilder<TestSpecifier>& b)
{
    // Without this registration the object would not answer the "properties" selector, even though
    // the C++ method exists.
    b.method<&TestSpecifier::properties>("properties");
}

class UtilsTest : public testing::Test {
protected:
    SimulatedDevice device;

    void SetUp() override
    {
        installResources();
        setDevice("iPhone7,2", "iPhone", "8.4", "en");
    }

    // The system content, laid out as the simulator lays it out.
    void installResources()
    {
        for (auto& entry : std::filesystem::directory_iterator(VELMORA_RESOURCES_DIR)) {
            std::string name = entry.path().filename().string();
            std::filesystem::path target;
            if (entry.path().extension() == ".app")
                target = device.real("/Applications") / name;
            else if (entry.path().extension() == ".framework")
                target = device.real("/System/Library/Frameworks") / name;
            else
                continue;
            std::filesystem::create_directories(target);
            std::filesystem::copy(entry.path(), target, std::filesystem::copy_options::recursive);
        }
    }

    // Replaces the whole description, so nothing carries over from the previous device. The locale
    // is de_DE for "de" and en_US for any other language, "fr" included. The screen is 375 by 667
    // at scale 2 for every model, iPads too.
    void setDevice(const char* model, const char* deviceClass, const char* version, const char* language)
    {
        device::DeviceDescription description;
        description.model = model;
        description.deviceClass = deviceClass;
        description.systemVersion = version;
        description.language = language;
        description.locale = std::string(language) == "de" ? "de_DE" : "en_US";
        description.screenWidth = 375;
        description.screenHeight = 667;
        description.screenScale = 2;
        device::setCurrent(description);
    }

    std::string label(const char* key)
    {
        return text(msgSend<RefPtr<NSString>>(utils(), "localizedLabel:"_sel, string(key).get()));
    }

    // A 4x4-point image whose left half is opaque.
    void writeLeftHalfImage(const std::string& devicePath)
    {
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(4, 4), false, 2);
        auto gray = UIColor::create(0.5, 0.5, 0.5, 1);
        CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), gray->CGColor());
        CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, 2, 4));
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        auto png = image->pngData();
        device.writeRaw(devicePath, std::string(png->begin(), png->end()));
    }
};

} // namespace

TEST_F(UtilsTest, DeviceFamilyComesFromTheModel)
{
    struct Case {
        const char* model;
        const char* deviceClass;
        const char* platformString;
        bool iPadOrIPod;
        bool iPad;
    };
    // The made-up "iPadding9,9" shows what each answer rests on. platformString and isIPadOrIPod
    // go by the start of the model name and take it for an iPad, while isIPad agrees with the
    // device class, which says iPhone. An iPhone keeps its full model as platformString; the other
    // families are shortened.
    const Case cases[] = {
        {"iPod5,1", "iPod", "iPod", true, false},
        {"iPad4,4", "iPad", "iPad", true, true},
        {"iPhone7,2", "iPhone", "iPhone7,2", false, false},
        {"iPadding9,9", "iPhone", "iPad", true, false},
    };
    for (auto& c : cases) {
        setDevice(c.model, c.deviceClass, "8.4", "en");
        EXPECT_EQ(text(msgSend<RefPtr<NSString>>(utils(), "platform"_sel)), c.model);
        EXPECT_EQ(text(msgSend<RefPtr<NSString>>(utils(), "platformString"_sel)), c.platformString)
            << c.model;
        EXPECT_EQ(msgSend<bool>(utils(), "isIPadOrIPod"_sel), c.iPadOrIPod) << c.model;
        EXPECT_EQ(msgSend<bool>(utils(), "isIPad"_sel), c.iPad) << c.model;
    }
}

TEST_F(UtilsTest, SystemVersions)
{
    struct Case {
        const char* version;
        bool iOS7;
        bool iOS8;
        const char* asked;
        bool matching;
    };
    // isIOS_7 means 7 or later, so it is true for 8.1 as well. Matching compares the version as
    // text without regard to case: "8.1" does not match "8.1.0", but "8.0b" matches "8.0B". An
    // empty version is below both limits and matches an empty question.
    const Case cases[] = {
        {"8.1", true, true, "8.1", true},
        {"8.1", true, true, "8.1.0", false},
        {"8.1.2", true, true, "8.1", false},
        {"7.1.2", true, false, "7.1.2", true},
        {"7.0", true, false, "7", false},
        {"6.1.3", false, false, "8.1", false},
        {"8.0b", true, true, "8.0B", true},
        {"", false, false, "", true},
    };
    for (auto& c : cases) {
        setDevice("iPhone7,2", "iPhone", c.version, "en");
        EXPECT_EQ(msgSend<bool>(utils(), "isIOS_7"_sel), c.iOS7) << c.version;
        EXPECT_EQ(msgSend<bool>(utils(), "isIOS_8"_sel), c.iOS8) << c.version;
        EXPECT_EQ(msgSend<bool>(utils(), "isMatchingIOSFound:"_sel, string(c.asked).get()), c.matching)
            << c.version << " vs " << c.asked;
    }
    // The last case has left the device with an empty version, and nil still does not match it.
    EXPECT_FALSE(msgSend<bool>(utils(), "isMatchingIOSFound:"_sel, nullptr));
}

TEST_F(UtilsTest, LabelsInTheDevicesLanguage)
{
    struct Case {
        const char* model;
        const char* language;
        const char* unknown;
        const char* audio;
        const char* cancel;
    };
    // There is no French result, so "fr" falls back to the English words. "FaceTime Audio" reads
    // the same in each of these languages.
    const Case cases[] = {
        {"iPhone7,2", "en", "Unknown", "FaceTime Audio", "Cancel"},
        {"iPhone7,2", "de", "Unbekannt", "FaceTime Audio", "Abbrechen"},
        {"iPhone7,2", "fr", "Unknown", "FaceTime Audio", "Cancel"},
        {"iPod5,1", "de", "Unbekannt", "FaceTime Audio", "Abbrechen"},
    };
    for (auto& c : cases) {
        setDevice(c.model, "iPhone", "8.4", c.language);
        EXPECT_EQ(text(msgSend<RefPtr<NSString>>(utils(), "unknownLabel"_sel)), c.unknown) << c.language;
        EXPECT_EQ(text(msgSend<RefPtr<NSString>>(utils(), "faceTimeAudioLabel"_sel)), c.audio);
        EXPECT_EQ(
            text(msgSend<RefPtr<NSString>>(utils(), "localizedLabelFromUIKit:"_sel, string("Cancel").get())),
            c.cancel);
    }
    // The loop ends on a German device, so the language has to be set back before English words
    // are compared.
    setDevice("iPhone7,2", "iPhone", "8.4", "en");
    // An unknown key in an app that was found comes back as the key itself, not as nil.
    EXPECT_EQ(label("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_EQ(label("CANCELED_FACETIME_AUDIO"), "Cancelled FaceTime Audio");
    EXPECT_EQ(text(msgSend<RefPtr<NSString>>(utils(), "faceTimeVideoLabel"_sel)), "FaceTime");
}

TEST_F(UtilsTest, LabelSourceFollowsTheDeviceFamily)
{
    // Asks for the source anew on each call, so the same lambda reads from the Phone app or from
    // FaceTime depending on the device set just before.
    auto general = [&] {
        auto source = msgSend<RefPtr<NSString>>(utils(), "localizedSource"_sel);
        return text(msgSend<RefPtr<NSString>>(utils(), "localizedLabel:table:key:"_sel, source.get(),
            string("General").get(), string("CALL_HISTORY").get()));
    };
    // Each app's own word for the list, read from its table.
    auto phone = foundation::readStringsTable("/Applications/MobilePhone.app/en.lproj/General.strings");
    auto faceTime = foundation::readStringsTable("/Applications/FaceTime.app/en.lproj/General.strings");
    ASSERT_TRUE(phone && faceTime);
    // The two apps must use different words for the same key. If they were equal, the comparisons
    // below could not tell which app was read.
    ASSERT_NE(text(phone->get<NSString>("CALL_HISTORY")), text(faceTime->get<NSString>("CALL_HISTORY")));

    setDevice("iPhone7,2", "iPhone", "8.4", "en");
    EXPECT_EQ(text(msgSend<RefPtr<NSString>>(utils(), "localizedSource"_sel)), "com.apple.mobilephone");
    EXPECT_EQ(general(), text(phone->get<NSString>("CALL_HISTORY")));
    setDevice("iPad4,4", "iPad", "8.4", "en");
    EXPECT_EQ(text(msgSend<RefPtr<NSString>>(utils(), "localizedSource"_sel)), "com.apple.facetime");
    EXPECT_EQ(general(), text(faceTime->get<NSString>("CALL_HISTORY")));

    // With an app that does not exist the answer is nil, unlike a missing key in an existing app,
    // which gives the key back.
    EXPECT_EQ(text(msgSend<RefPtr<NSString>>(utils(), "localizedLabel:table:key:"_sel,
                  string("com.example.none").get(), string("Recents").get(), string("UNKNOWN_LABEL").get())),
        "(nil)");
}

TEST_F(UtilsTest, InstalledAppsOnIOS8AndIOS7)
{
    auto directory = [&](const char* identifier) {
        return text(msgSend<RefPtr<NSString>>(
            utils(), "applicationInstalledDirectory:"_sel, string(identifier).get()));
    };
    setDevice("iPhone6,1", "iPhone", "8.4", "en");
    EXPECT_EQ(directory("com.apple.mobilephone"), "/Applications/MobilePhone.app");
    EXPECT_EQ(directory("com.example.none"), "(nil)");

    // iOS 7 reads only the installation list: without it, nothing is found,
    // and the Phone app's labels are nil until the list is written.
    setDevice("iPhone6,1", "iPhone", "7.1.2", "en");
    EXPECT_EQ(directory("com.apple.mobilephone"), "(nil)");
    EXPECT_EQ(label("UNKNOWN_LABEL"), "(nil)");
    EXPECT_EQ(
        text(msgSend<RefPtr<NSString>>(utils(), "localizedLabelFromUIKit:"_sel, string("Cancel").get())),
        "Cancel");
    ASSERT_TRUE(device::writeInstallationList());
    EXPECT_EQ(directory("com.apple.mobilephone"), "/Applications/MobilePhone.app");
    EXPECT_EQ(directory("com.example.none"), "(nil)");
    EXPECT_EQ(label("UNKNOWN_LABEL"), "Unknown");
    auto bundle = msgSend<RefPtr<NSBundle>>(
        utils(), "bundleForIdentifier:"_sel, string("com.apple.mobilephone").get());
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(msgSend<bool>(bundle, "isLoaded"_sel));

    device.writeRaw(
        device::installationListPath, "<plist><dict><key>User</key><string>x</string></dict></plist>");
    EXPECT_EQ(directory("com.apple.facetime"), "(nil)");
}

TEST_F(UtilsTest, OutgoingImagesComeTintedFromThePhoneApp)
{
    auto outgoing = msgSend<RefPtr<UIImage>>(utils(), "outgoingImage"_sel);
    auto faceTime = msgSend<RefPtr<UIImage>>(utils(), "faceTimeVideoOutgoingImage"_sel);
    ASSERT_TRUE(outgoing && faceTime);
    EXPECT_EQ(outgoing->size(), CGSizeMake(12, 12));
    EXPECT_EQ(faceTime->size(), CGSizeMake(12, 9));
    EXPECT_EQ(outgoing->scale(), 2);
    // A second request returns the very same object, which shows that the tinted image was kept.
    EXPECT_EQ(msgSend<RefPtr<UIImage>>(utils(), "outgoingImage"_sel), outgoing);
    // Every pixel is white or transparent.
    for (int y = 0; y < 24; ++y) {
        // The image measures 12 by 12 points at scale 2, hence the 24 pixels each way.
        for (int x = 0; x < 24; ++x) {
            uint32_t value = pixel(*outgoing, x, y);
            uint32_t alpha = value >> 24;
            // The colours are stored premultiplied, so white at any opacity has four equal bytes:
            // half-opaque white is 0x80808080 and a clear pixel is 0.
            EXPECT_EQ(value, alpha << 24 | alpha << 16 | alpha << 8 | alpha) << x << "," << y;
        }
    }
}

TEST_F(UtilsTest, FirstColourAskedForANameIsKept)
{
    writeLeftHalfImage("/Applications/MobilePhone.app/Assets/TintProbe@2x.png");
    auto red = UIColor::redColor(UIColor::classObject());
    auto white = UIColor::whiteColor(UIColor::classObject());
    auto first = msgSend<RefPtr<UIImage>>(
        utils(), "imageFromMobilePhoneApp:withColor:"_sel, string("TintProbe").get(), red.get());
    ASSERT_TRUE(first);
    // The source is gray, yet the result is pure red: the tint takes the shape from the file's
    // alpha and ignores its colour. The clear half stays clear.
    EXPECT_EQ(pixel(*first, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(pixel(*first, 6, 6), 0u);
    auto second = msgSend<RefPtr<UIImage>>(
        utils(), "imageFromMobilePhoneApp:withColor:"_sel, string("TintProbe").get(), white.get());
    // The name alone is the key of the stored image, so the request for white gets the red one.
    // Two colours of the same image would need different names.
    EXPECT_EQ(second, first);
}

TEST_F(UtilsTest, MissingImageIsNotCached)
{
    auto ask = [&] {
        return msgSend<RefPtr<UIImage>>(utils(), "imageFromMobilePhoneApp:"_sel, string("LateImage").get());
    };
    EXPECT_FALSE(ask());
    // The first request found nothing. Were that result stored, the file written now would never
    // be seen.
    writeLeftHalfImage("/Applications/MobilePhone.app/Assets/LateImage@2x.png");
    auto image = ask();
    ASSERT_TRUE(image);
    // Without a colour argument the image is tinted white.
    EXPECT_EQ(pixel(*image, 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(*image, 6, 1), 0u);
}

TEST_F(UtilsTest, StoreImageNeedsBoth)
{
    auto image = UIImage::create(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2), 1);
    // Neither half of a pair may be stored alone. The lookup after these two calls has to come
    // back empty, since no file has this name either.
    msgSend(utils(), "storeImage:withKey:"_sel, image.get(), nullptr);
    msgSend(utils(), "storeImage:withKey:"_sel, nullptr, string("StoredImage").get());
    EXPECT_FALSE(
        msgSend<RefPtr<UIImage>>(utils(), "imageFromMobilePhoneApp:"_sel, string("StoredImage").get()));
    msgSend(utils(), "storeImage:withKey:"_sel, image.get(), string("StoredImage").get());
    // The stored object itself is returned, without a file behind it. The failed lookup above has
    // not blocked the name.
    EXPECT_EQ(msgSend<RefPtr<UIImage>>(utils(), "imageFromMobilePhoneApp:"_sel, string("StoredImage").get()),
        image);
}

TEST_F(UtilsTest, FormatsNumbersButNotAddresses)
{
    auto format = [&](const char* number) {
        return text(msgSend<RefPtr<NSString>>(utils(), "formattedPhoneNumber:"_sel, string(number).get()));
    };
    // The expected texts come from this class, so the test stops if it is missing instead of
    // comparing against nil.
    ASSERT_TRUE(objc_getClass("ABPhoneFormatting"));
    // Asks the platform's formatter directly, so the expectations do not repeat its number format.
    auto formatted = [&](const char* number) {
        return text(msgSend<RefPtr<NSString>>(
            objc_getClass("ABPhoneFormatting"), "abCopyPhoneNumberFromString:"_sel, string(number).get()));
    };
    EXPECT_EQ(format("Someone@Example.com"), "Someone@Example.com");
    EXPECT_EQ(format("4155552671"), formatted("4155552671"));
    EXPECT_NE(format("4155552671"), "4155552671") << "a number is put in its national form";
    // A leading "#31#" is set aside, the rest is formatted and the two are joined again. A lone
    // "#" leaves an empty rest. In "12#34" the sign is not at the start, so the whole text goes to
    // the formatter.
    EXPECT_EQ(format("#31#4155552671"), "#31#" + formatted("4155552671"));
    EXPECT_EQ(format("#"), "#" + formatted(""));
    EXPECT_EQ(format("12#34"), formatted("12#34"));
    EXPECT_EQ(msgSend<RefPtr<NSString>>(utils(), "formattedPhoneNumber:"_sel, nullptr), nullptr);
}

TEST_F(UtilsTest, FaceTimeFollowsTheCameraCapability)
{
    struct Case {
        const char* model;
        const char* deviceClass;
        // The family does not decide: iPhone7,2 and iPhone2,1 share class and version but answer
        // differently, and so do the iPod and the iPad listed here.
        bool faceTime;
    } cases[] = {{"iPhone7,2", "iPhone", true}, {"iPhone2,1", "iPhone", false}, {"iPod4,1", "iPod", true},
        {"iPad1,1", "iPad", false}};
    for (auto& c : cases) {
        setDevice(c.model, c.deviceClass, "8.4", "en");
        EXPECT_EQ(msgSend<bool>(utils(), "isFaceTimeEnabled"_sel), c.faceTime) << c.model;
    }
}

TEST_F(UtilsTest, FindsTheLastEntryWithTheLabel)
{
    auto entry = [](const char* label) {
        // A null label makes an entry whose properties lack the key altogether.
        return TestSpecifier::create(label
                ? NSDictionary::create({{NSString::create("label"), NSString::create(label)}})
                : NSDictionary::create());
    };
    auto index = [&](NSArray::Objects objects, const char* label) {
        return msgSend<int32_t>(utils(), "idetifierIndex:identifier:"_sel,
            NSArray::create(std::move(objects)).get(), string(label).get());
    };
    // Entries 0 and 2 both match without regard to case, and the later one wins. In the next line
    // only entry 0 matches, and the entries after it must not reset the result. No match, or an
    // empty list, gives -1.
    EXPECT_EQ(index({entry("TAP TO CALL"), entry("Other"), entry("tap to call")}, "Tap to Call"), 2);
    EXPECT_EQ(index({entry("Tap to Call"), entry("Other"), entry(nullptr)}, "tap to call"), 0);
    EXPECT_EQ(index({}, "Tap to Call"), -1);
    EXPECT_EQ(index({entry(nullptr), entry(nullptr)}, "Tap to Call"), -1);
    // A plain string has no properties to ask for, so it has to be passed over and not sent the
    // message blindly.
    EXPECT_EQ(index({string("not an entry"), entry("Other")}, "Tap to Call"), -1);
}

TEST_F(UtilsTest, SharedDateFormatter)
{
    // The class is looked up at run time because this process may not provide it; the test is then
    // skipped, not failed.
    if (!objc_getClass("NSDateFormatter"))
        GTEST_SKIP() << "no date formatter in this process";
    auto formatter = msgSend<RefPtr<NSObject>>(utils(), "dateFormatter"_sel);
    ASSERT_TRUE(formatter);
    EXPECT_EQ(std::string(object_getClassName(formatter.get())), "NSDateFormatter");
    // Callers share one formatter, so a format set on it by one of them is seen by the next.
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(utils(), "dateFormatter"_sel), formatter);
}
