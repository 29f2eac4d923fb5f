#pragma once

// The running application, as far as views need it: the status bar's
// orientation, which follows the device description unless set.

#include <runtime/ClassBuilder.h>

#include <foundation/FoundationTypes.h>

enum UIInterfaceOrientation : NSInteger {
    UIInterfaceOrientationUnknown = 0,
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeRight = 3,
    UIInterfaceOrientationLandscapeLeft = 4,
};

class UIApplication : public NSObject {
    VM_DECLARE_CLASS(UIApplication, NSObject)
public:
    static RefPtr<UIApplication> sharedApplication(Class = nullptr);

    NSInteger statusBarOrientation() const;
    // Unknown (0) goes back to following the device description.
    void setStatusBarOrientation(NSInteger);

protected:
    UIApplication() = default;

private:
    std::atomic<NSInteger> m_orientation {UIInterfaceOrientationUnknown};
};

// The main screen's width as laid out in the current orientation: the
// portrait bounds' width for the portrait orientations, their height for any
// other.
double UIScreenWidthForStatusBarOrientation();
