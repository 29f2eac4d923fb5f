#include "TLVelmoraUtils.h"

#include <foundation/DeviceRoot.h>
#include <foundation/DispatchQueue.h>
#include <foundation/NSArray.h>
#include <foundation/NSBundle.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSFileManager.h>
#include <foundation/NSString.h>
#include <runtime/ProcessWide.h>
#include <system/Sysctl.h>
#include <uikit/UIColor.h>
#include <uikit/UIDevice.h>
#include <uikit/UIGraphics.h>
#include <uikit/UIImage.h>
#include <uikit/UIScreen.h>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

VM_DEFINE_CLASS(TLVelmoraUtils)

void TLVelmoraUtils::registerClass(rt::ClassBuilder<TLVelmoraUtils>& b)
{
    // Each string must match the selector that other methods send and carry one colon for each
    // argument after the class. The senders name these selectors as text, so a misspelling here or
    // there still compiles and shows up only when the message is sent.
    b.classMethod<&TLVelmoraUtils::initialize>("initialize");
    b.classMethod<&TLVelmoraUtils::platform>("platform");
    b.classMethod<&TLVelmoraUtils::platformString>("platformString");
    b.classMethod<&TLVelmoraUtils::isIPadOrIPod>("isIPadOrIPod");
    b.classMethod<&TLVelmoraUtils::isIPad>("isIPad");
    b.classMethod<&TLVelmoraUtils::isIOS_7>("isIOS_7");
    b.classMethod<&TLVelmoraUtils::isIOS_8>("isIOS_8");
    b.classMethod<&TLVelmoraUtils::isMatchingIOSFound>("isMatchingIOSFound:");
    b.classMethod<&TLVelmoraUtils::isFaceTimeEnabled>("isFaceTimeEnabled");
    b.classMethod<&TLVelmoraUtils::dateFormatter>("dateFormatter");
    b.classMethod<&TLVelmoraUtils::formattedPhoneNumber>("formattedPhoneNumber:");
    b.classMethod<&TLVelmoraUtils::filledImageFromWithColor>("filledImageFrom:withColor:");
    b.classMethod<&TLVelmoraUtils::applicationInstalledDirectory>("applicationInstalledDirectory:");
    b.classMethod<&TLVelmoraUtils::bundleForIdentifier>("bundleForIdentifier:");
    b.classMethod<&TLVelmoraUtils::localizedSource>("localizedSource");
    b.classMethod<&TLVelmoraUtils::localizedLabelTableKey>("localizedLabel:table:key:");
    b.classMethod<&TLVelmoraUtils::localizedLabel>("localizedLabel:");
    b.classMethod<&TLVelmoraUtils::localizedLabelFromUIKit>("localizedLabelFromUIKit:");
    b.classMethod<&TLVelmoraUtils::faceTimeAudioLabel>("faceTimeAudioLabel");
    b.classMethod<&TLVelmoraUtils::faceTimeVideoLabel>("faceTimeVideoLabel");
    b.classMethod<&TLVelmoraUtils::unknownLabel>("unknownLabel");
    b.classMethod<&TLVelmoraUtils::initImageCache>("initImageCache");
    b.classMethod<&TLVelmoraUtils::storeImageWithKey>("storeImage:withKey:");
    b.classMethod<&TLVelmoraUtils::imageFromMobilePhoneAppWithColor>("imageFromMobilePhoneApp:withColor:");
    b.classMethod<&TLVelmoraUtils::imageFromMobilePhoneApp>("imageFromMobilePhoneApp:");
    b.classMethod<&TLVelmoraUtils::outgoingImage>("outgoingImage");
    b.classMethod<&TLVelmoraUtils::faceTimeVideoOutgoingImage>("faceTimeVideoOutgoingImage");
    b.classMethod<&TLVelmoraUtils::idetifierIndexIdentifier>("idetifierIndex:identifier:");
}

namespace {

constexpr const char* phoneBundleIdentifier = "com.apple.mobilephone";
constexpr const char* faceTimeBundleIdentifier = "com.apple.facetime";
constexpr const char* uiKitBundleIdentifier = "com.apple.UIKit";
constexpr const char* recentsTable = "Recents";

// Created by the class initialiser or the first store; never emptied, and
// released when the process ends. Main thread only, as every caller is.
NSMutableDictionary* s_imageCache;

// Gives null both for a null argument and for an object of another class, so methods that take a
// plain NSObject need one check for either case.
NSString* asString(NSObject* object)
{
    return dynamic_cast<NSString*>(object);
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    auto first = icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), int32_t(a.size())));
    auto second = icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), int32_t(b.size())));
    return !first.caseCompare(second, U_FOLD_CASE_DEFAULT);
}

RefPtr<NSString> string(const char* text)
{
    return NSString::create(text);
}

// The system version as a single-precision number, as the platform's
// floatValue reads it.
float systemVersionNumber()
{
    // Only the leading number counts: "7.1.2" is read as 7.1, since parsing stops at the second
    // point. With no version the result is 0, which makes the isIOS checks false.
    auto version = UIDevice::currentDevice()->systemVersion();
    return version ? float(version->doubleValue()) : 0;
}

// Keeps empty pieces, so "#31#555" split at "#" gives "", "31" and "555". The piece after the last
// separator is added even when empty, so the result has at least one element and back() can be
// called on it.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

void TLVelmoraUtils::initialize(Class cls)
{
    // Subclasses inherit this initialiser; the cache is made once, for this class.
    if (cls == TLVelmoraUtils::classObject())
        msgSend(cls, "initImageCache"_sel);
}

RefPtr<NSString> TLVelmoraUtils::platform(Class)
{
    size_t size = 0;
    if (sysctlbyname("hw.machine", nullptr, &size, nullptr, 0) || !size)
        return nullptr;
    char* machine = static_cast<char*>(std::malloc(size));
    if (!machine)
        return nullptr;
    RefPtr<NSString> result;
    // The first call only learned the length. That length counts the terminating zero byte, so
    // strnlen drops it from the string and keeps the scan inside the buffer. The buffer is freed
    // whether or not this call succeeds.
    if (!sysctlbyname("hw.machine", machine, &size, nullptr, 0))
        result = NSString::create(std::string(machine, strnlen(machine, size)));
    std::free(machine);
    return result;
}

// Shortens iPod and iPad models to the bare family name, so "iPad4,1" becomes "iPad", while others
// such as "iPhone6,1" come back whole. isIPadOrIPod compares with the exact short names and
// depends on this.
RefPtr<NSString> TLVelmoraUtils::platformString(Class cls)
{
    auto platform = msgSend<RefPtr<NSString>>(cls, "platform"_sel);
    if (!platform)
        return nullptr;
    if (platform->utf8().starts_with("iPod"))
        return string("iPod");
    if (platform->utf8().starts_with("iPad"))
        return string("iPad");
    return platform;
}

bool TLVelmoraUtils::isIPadOrIPod(Class cls)
{
    auto platform = msgSend<RefPtr<NSString>>(cls, "platformString"_sel);
    return platform && (platform->utf8() == "iPad" || platform->utf8() == "iPod");
}

bool TLVelmoraUtils::isIPad(Class)
{
    auto device = msgSend<RefPtr<UIDevice>>(UIDevice::classObject(), "currentDevice"_sel);
    if (!respondsToSelector(device.get(), "userInterfaceIdiom"_sel))
        return false;
    return msgSend<NSInteger>(device, "userInterfaceIdiom"_sel) == UIUserInterfaceIdiomPad;
}

// True for 7 and everything after it, so on 8.4 both this and isIOS_8 hold. Code that tells the
// two apart has to test isIOS_8 first.
bool TLVelmoraUtils::isIOS_7(Class)
{
    return systemVersionNumber() >= 7.0f;
}

bool TLVelmoraUtils::isIOS_8(Class)
{
    return systemVersionNumber() >= 8.0f;
}

bool TLVelmoraUtils::isMatchingIOSFound(Class, NSObject* version)
{
    auto* wanted = asString(version);
    auto current = UIDevice::currentDevice()->systemVersion();
    return wanted && current && equalIgnoringCase(current->utf8(), wanted->utf8());
}

bool TLVelmoraUtils::isFaceTimeEnabled(Class)
{
    Class managerClass = objc_getClass("ABCapabilitiesManager");
    if (!managerClass)
        return false;
    auto manager = msgSend<RefPtr<NSObject>>(managerClass, "defaultCapabilitiesManager"_sel);
    return msgSend<BOOL>(manager, "hasCameraCapability"_sel);
}

RefPtr<NSObject> TLVelmoraUtils::dateFormatter(Class)
{
    // Set once and kept until the process ends.
    static NSObject* shared;
    static dispatch_once_t once;
    dispatch_once(&once, [] {
        Class formatterClass = objc_getClass("NSDateFormatter");
        if (!formatterClass)
            return;
        auto formatter
            = msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(formatterClass, "alloc"_sel), "init"_sel);
        shared = formatter.leakRef();
        rt::releaseAtProcessEnd(shared);
    });
    return shared;
}

// Text with "@" is returned as it is, being an address and not a number. Text starting with "#"
// has only its last piece formatted: "#31#5551234" splits into "", "31" and "5551234", the last is
// formatted and "#31#" is put back in front. Other text is formatted whole. Null means the
// argument was no string or the formatter gave nothing.
RefPtr<NSString> TLVelmoraUtils::formattedPhoneNumber(Class, NSObject* number)
{
    auto* text = asString(number);
    if (!text)
        return nullptr;
    if (text->utf8().find('@') != std::string::npos)
        return text;
    Class formatter = objc_getClass("ABPhoneFormatting");
    auto format = [formatter](const std::string& part) -> RefPtr<NSString> {
        if (!formatter)
            return nullptr;
        return msgSend<RefPtr<NSString>>(
            formatter, "abCopyPhoneNumberFromString:"_sel, NSString::create(part).get());
    };
    if (!text->utf8().starts_with('#'))
        return format(text->utf8());
    auto parts = split(text->utf8(), '#');
    if (parts.size() < 2)
        return format(text->utf8());
    auto last = format(parts.back());
    if (!last)
        return nullptr;
    // Everything up to the last "#" is kept as it was.
    std::string prefix = text->utf8().substr(0, text->utf8().size() - parts.back().size());
    return NSString::create(prefix + last->utf8());
}

// Tints an image by using it as a mask: it is drawn first, then the colour is painted over it with
// source-in blending, which multiplies the colour by the alpha already there. A pixel at half
// alpha ends up as the colour at half strength, and a transparent one stays transparent.
RefPtr<UIImage> TLVelmoraUtils::filledImageFromWithColor(Class, NSObject* imageObject, NSObject* colorObject)
{
    auto* image = dynamic_cast<const UIImage*>(imageObject);
    auto* color = dynamic_cast<const UIColor*>(colorObject);
    if (!image)
        return nullptr;
    CGSize size = image->size();
    // The canvas must not be opaque, hence false: with every pixel at full alpha the source-in
    // fill would colour the whole rectangle. The screen's scale keeps the detail, so 20 points at
    // scale 2 are 40 pixels.
    UIGraphicsBeginImageContextWithOptions(size, false, UIScreen::mainScreen()->scale());
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return nullptr;
    CGContextSetFillColorWithColor(context, color ? color->CGColor() : nullptr);
    // Core Graphics draws images with y pointing up, while this context has y pointing down. The
    // two calls together map y to height - y, so with a height of 20 the row at 0 goes to 20 and
    // the other way round; without them the image comes out upside down.
    CGContextTranslateCTM(context, 0, size.height);
    CGContextScaleCTM(context, 1, -1);
    CGRect rect = CGRectMake(0, 0, size.width, size.height);
    CGContextSetBlendMode(context, kCGBlendModeColorBurn);
    CGContextDrawImage(context, rect, image->CGImage());
    // The colour replaces every pixel the image covers, keeping its alpha.
    CGContextSetBlendMode(context, kCGBlendModeSourceIn);
    CGContextAddRect(context, rect);
    CGContextFillPath(context);
    auto filled = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return filled;
}

// From iOS 8 on the path comes from the application proxy's bundle URL; before that it is read
// from the installation property list in the caches folder. A missing class, file or entry gives
// null, which bundleForIdentifier takes as not found.
RefPtr<NSString> TLVelmoraUtils::applicationInstalledDirectory(Class cls, NSObject* bundleIdentifier)
{
    auto* identifier = asString(bundleIdentifier);
    if (!identifier)
        return nullptr;
    if (msgSend<bool>(cls, "isIOS_8"_sel)) {
        Class proxyClass = objc_getClass("LSApplicationProxy");
        if (!proxyClass)
            return nullptr;
        auto proxy = msgSend<RefPtr<NSObject>>(proxyClass, "applicationProxyForIdentifier:"_sel, identifier);
        auto url = msgSend<RefPtr<NSObject>>(proxy, "bundleURL"_sel);
        return msgSend<RefPtr<NSString>>(url, "path"_sel);
    }
    auto listPath = NSHomeDirectory()
                        ->appendingPathComponent("Library/Caches")
                        ->appendingPathComponent("com.apple.mobile.installation.plist");
    if (!NSFileManager::defaultManager()->fileExistsAtPath(listPath.get()))
        return nullptr;
    auto list = NSDictionary::dictionaryWithContentsOfFile(NSDictionary::classObject(), listPath.get());
    auto user = list ? list->get<NSDictionary>("User") : nullptr;
    auto entry = user ? user->get<NSDictionary>(identifier->utf8()) : nullptr;
    return entry ? entry->get<NSString>("Container") : nullptr;
}

RefPtr<NSBundle> TLVelmoraUtils::bundleForIdentifier(Class cls, NSObject* bundleIdentifier)
{
    if (!asString(bundleIdentifier))
        return nullptr;
    // This finds just the bundles the process already knows, such as those of linked frameworks;
    // others need the directory lookup below.
    auto bundle
        = msgSend<RefPtr<NSBundle>>(NSBundle::classObject(), "bundleWithIdentifier:"_sel, bundleIdentifier);
    if (bundle)
        return bundle;
    auto directory = msgSend<RefPtr<NSString>>(cls, "applicationInstalledDirectory:"_sel, bundleIdentifier);
    if (!directory)
        return nullptr;
    bundle = msgSend<RefPtr<NSBundle>>(NSBundle::classObject(), "bundleWithPath:"_sel, directory.get());
    if (bundle && !msgSend<bool>(bundle, "isLoaded"_sel))
        msgSend<bool>(bundle, "load"_sel);
    return bundle;
}

RefPtr<NSString> TLVelmoraUtils::localizedSource(Class cls)
{
    return string(msgSend<bool>(cls, "isIPadOrIPod"_sel) ? faceTimeBundleIdentifier : phoneBundleIdentifier);
}

RefPtr<NSString> TLVelmoraUtils::localizedLabelTableKey(
    Class cls, NSObject* bundleIdentifier, NSObject* table, NSObject* key)
{
    auto bundle = msgSend<RefPtr<NSBundle>>(cls, "bundleForIdentifier:"_sel, bundleIdentifier);
    if (!bundle)
        return nullptr;
    // The key doubles as the fallback value, so a string missing from the table comes back as its
    // own key, for example "UNKNOWN_LABEL".
    return msgSend<RefPtr<NSString>>(bundle, "localizedStringForKey:value:table:"_sel, key, key, table);
}

RefPtr<NSString> TLVelmoraUtils::localizedLabel(Class cls, NSObject* key)
{
    auto source = msgSend<RefPtr<NSString>>(cls, "localizedSource"_sel);
    return msgSend<RefPtr<NSString>>(
        cls, "localizedLabel:table:key:"_sel, source.get(), string(recentsTable).get(), key);
}

RefPtr<NSString> TLVelmoraUtils::localizedLabelFromUIKit(Class cls, NSObject* key)
{
    // A null table makes NSBundle use its default one, Localizable.
    return msgSend<RefPtr<NSString>>(
        cls, "localizedLabel:table:key:"_sel, string(uiKitBundleIdentifier).get(), nullptr, key);
}

RefPtr<NSString> TLVelmoraUtils::faceTimeAudioLabel(Class cls)
{
    return msgSend<RefPtr<NSString>>(cls, "localizedLabel:"_sel, string("FACETIME_AUDIO_LABEL").get());
}

RefPtr<NSString> TLVelmoraUtils::faceTimeVideoLabel(Class cls)
{
    return msgSend<RefPtr<NSString>>(cls, "localizedLabel:"_sel, string("FACETIME_LABEL").get());
}

RefPtr<NSString> TLVelmoraUtils::unknownLabel(Class cls)
{
    return msgSend<RefPtr<NSString>>(cls, "localizedLabel:"_sel, string("UNKNOWN_LABEL").get());
}

void TLVelmoraUtils::initImageCache(Class)
{
    if (s_imageCache)
        return;
    s_imageCache = NSMutableDictionary::create().leakRef();
    rt::releaseAtProcessEnd(s_imageCache);
}

// Ignores a null image, so a name whose image could not be made is not remembered as missing and
// the next request tries again. An existing entry under the key is replaced.
void TLVelmoraUtils::storeImageWithKey(Class cls, NSObject* image, NSObject* key)
{
    if (!image || !key)
        return;
    if (!s_imageCache)
        msgSend(cls, "initImageCache"_sel);
    s_imageCache->setObjectForKey(image, key);
}

// Returns the cached image if there is one; otherwise loads the named image from the FaceTime or
// Phone bundle, tints it and stores it. The source is chosen here with the same test as in
// localizedSource but without sending that message, so overriding localizedSource moves the labels
// and not the images.
RefPtr<UIImage> TLVelmoraUtils::imageFromMobilePhoneAppWithColor(Class cls, NSObject* name, NSObject* color)
{
    // Keyed by name alone: the first colour asked for a name is the one kept.
    if (s_imageCache) {
        if (auto cached = dynamicDowncast<UIImage>(s_imageCache->objectForKey(name)))
            return cached;
    }
    const char* source
        = msgSend<bool>(cls, "isIPadOrIPod"_sel) ? faceTimeBundleIdentifier : phoneBundleIdentifier;
    auto bundle = msgSend<RefPtr<NSBundle>>(cls, "bundleForIdentifier:"_sel, string(source).get());
    Class assetManagerClass = objc_getClass("_UIAssetManager");
    if (!assetManagerClass)
        return nullptr;
    auto assetManager
        = msgSend<RefPtr<NSObject>>(assetManagerClass, "assetManagerForBundle:"_sel, bundle.get());
    if (!assetManager)
        return nullptr;
    auto image = msgSend<RefPtr<UIImage>>(assetManager, "imageNamed:"_sel, name);
    RefPtr<UIImage> result;
    if (image)
        result = msgSend<RefPtr<UIImage>>(cls, "filledImageFrom:withColor:"_sel, image.get(), color);
    msgSend(cls, "storeImage:withKey:"_sel, result.get(), name);
    return result;
}

RefPtr<UIImage> TLVelmoraUtils::imageFromMobilePhoneApp(Class cls, NSObject* name)
{
    auto white = UIColor::whiteColor(UIColor::classObject());
    return msgSend<RefPtr<UIImage>>(cls, "imageFromMobilePhoneApp:withColor:"_sel, name, white.get());
}

RefPtr<UIImage> TLVelmoraUtils::outgoingImage(Class cls)
{
    return msgSend<RefPtr<UIImage>>(cls, "imageFromMobilePhoneApp:"_sel, string("RecentOutgoingCall").get());
}

RefPtr<UIImage> TLVelmoraUtils::faceTimeVideoOutgoingImage(Class cls)
{
    return msgSend<RefPtr<UIImage>>(
        cls, "imageFromMobilePhoneApp:"_sel, string("recentFaceTimeOutgoing").get());
}

// Searches from the end, so among duplicates the last one wins: labels "Home", "Work" and "home"
// searched for "HOME" give 2. Entries without properties or without a string label are passed
// over, and -1 means no match or arguments of the wrong class.
int32_t TLVelmoraUtils::idetifierIndexIdentifier(Class, NSObject* entriesObject, NSObject* labelObject)
{
    auto* entries = dynamic_cast<NSArray*>(entriesObject);
    auto* label = asString(labelObject);
    if (!entries || !label)
        return -1;
    SEL properties = "properties"_sel;
    // The count becomes signed before 1 is taken away, so an empty array starts at -1 and skips
    // the loop; in unsigned arithmetic 0 - 1 would wrap to a huge index.
    for (int32_t i = int32_t(entries->count()) - 1; i >= 0; --i) {
        auto entry = entries->objectAtIndex(NSUInteger(i));
        if (!respondsToSelector(entry.get(), properties))
            continue;
        auto dictionary = dynamicDowncast<NSDictionary>(msgSend<RefPtr<NSObject>>(entry, properties));
        auto entryLabel = dictionary ? dictionary->get<NSString>("label") : nullptr;
        if (entryLabel && equalIgnoringCase(entryLabel->utf8(), label->utf8()))
            return i;
    }
    return -1;
}
