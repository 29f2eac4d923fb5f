#pragma once

// What the call list needs to know of the device and its system: the device
// family and system version, the Phone (or FaceTime) app's labels and
// outgoing-call images, phone numbers in display form, the shared date
// formatter and the FaceTime capability. Every operation is a class message,
// and each one that builds on another sends it, so subclasses and hooks see
// every step.

#include <runtime/ClassBuilder.h>

#include <cstdint>

class NSBundle;
class NSString;
class UIImage;

class TLVelmoraUtils : public NSObject {
    VM_DECLARE_CLASS(TLVelmoraUtils, NSObject)
public:
    static void initialize(Class);

    // Device and system.
    static RefPtr<NSString> platform(Class);
    static RefPtr<NSString> platformString(Class);
    static bool isIPadOrIPod(Class);
    static bool isIPad(Class);
    static bool isIOS_7(Class);
    static bool isIOS_8(Class);
    static bool isMatchingIOSFound(Class, NSObject* version);
    static bool isFaceTimeEnabled(Class);

    // Presentation.
    static RefPtr<NSObject> dateFormatter(Class);
    static RefPtr<NSString> formattedPhoneNumber(Class, NSObject* number);
    static RefPtr<UIImage> filledImageFromWithColor(Class, NSObject* image, NSObject* color);

    // Bundles and labels.
    static RefPtr<NSString> applicationInstalledDirectory(Class, NSObject* bundleIdentifier);
    static RefPtr<NSBundle> bundleForIdentifier(Class, NSObject* bundleIdentifier);
    static RefPtr<NSString> localizedSource(Class);
    static RefPtr<NSString> localizedLabelTableKey(
        Class, NSObject* bundleIdentifier, NSObject* table, NSObject* key);
    static RefPtr<NSString> localizedLabel(Class, NSObject* key);
    static RefPtr<NSString> localizedLabelFromUIKit(Class, NSObject* key);
    static RefPtr<NSString> faceTimeAudioLabel(Class);
    static RefPtr<NSString> faceTimeVideoLabel(Class);
    static RefPtr<NSString> unknownLabel(Class);

    // Images, cached by name for the life of the process.
    static void initImageCache(Class);
    static void storeImageWithKey(Class, NSObject* image, NSObject* key);
    static RefPtr<UIImage> imageFromMobilePhoneAppWithColor(Class, NSObject* name, NSObject* color);
    static RefPtr<UIImage> imageFromMobilePhoneApp(Class, NSObject* name);
    static RefPtr<UIImage> outgoingImage(Class);
    static RefPtr<UIImage> faceTimeVideoOutgoingImage(Class);

    // Settings-pane entries.
    static int32_t idetifierIndexIdentifier(Class, NSObject* entries, NSObject* label);

protected:
    TLVelmoraUtils() = default;
};
