#pragma once

// The current device, as its description gives it.

#include <runtime/ClassBuilder.h>

#include <foundation/FoundationTypes.h>

class NSString;

enum UIUserInterfaceIdiom : NSInteger {
    UIUserInterfaceIdiomPhone = 0,
    UIUserInterfaceIdiomPad = 1,
};

class UIDevice : public NSObject {
    VM_DECLARE_CLASS(UIDevice, NSObject)
public:
    static RefPtr<UIDevice> currentDevice(Class = nullptr);

    RefPtr<NSString> systemVersion() const;
    // "iPhone", "iPod touch" or "iPad".
    RefPtr<NSString> model() const;
    NSInteger userInterfaceIdiom() const;

protected:
    UIDevice() = default;
};
