#pragma once

// The running application, as far as views need it: the status bar's
// orientation, which follows the device description unless set, and the
// opening of URLs. Every URL given to openURL: is recorded, in order; a
// handler (the simulator's, which places a call for a tel or FaceTime URL)
// decides whether it opens. Without a handler a URL with a scheme opens.
//
// The application keeps the windows that are shown (weakly: whoever shows a
// window keeps it), bottom to top, and is the first to receive every event
// of the screen's digitizer (sendEvent:), which it hands to the window of
// each touch. It is the last responder of every chain.

#include <runtime/ClassBuilder.h>
#include <runtime/WeakPtr.h>

#include <foundation/FoundationTypes.h>

#include "CGGeometry.h"
#include "UIResponder.h"

#include <functional>
#include <mutex>
#include <vector>

class NSArray;
class NSURL;
class UIWindow;

enum UIInterfaceOrientation : NSInteger {
    UIInterfaceOrientationUnknown = 0,
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeRight = 3,
    UIInterfaceOrientationLandscapeLeft = 4,
};

class UIApplication : public UIResponder {
    VM_DECLARE_CLASS(UIApplication, UIResponder)
public:
    static RefPtr<UIApplication> sharedApplication(Class = nullptr);
    // The same application, borrowed: the process holds it until it ends.
    static UIApplication& processWide();

    NSInteger statusBarOrientation() const;
    // Unknown (0) goes back to following the device description.
    void setStatusBarOrientation(NSInteger);

    // NO for nil or a non-URL.
    bool openURL(NSObject* url);
    bool canOpenURL(NSObject* url);
    using URLHandler = std::function<bool(NSURL*)>;
    // An empty handler goes back to opening every URL with a scheme.
    void setURLHandler(URLHandler);
    std::vector<RefPtr<NSURL>> openedURLs() const;
    void clearOpenedURLs();

    // The windows shown, from the lowest level up (at one level, in the
    // order they were shown), and their array as the platform gives it.
    std::vector<RefPtr<UIWindow>> shownWindows() const;
    RefPtr<NSArray> windows() const;
    // From UIWindow, when one is shown or hidden.
    void windowDidChangeVisibility(UIWindow*);
    void sendEvent(NSObject* event);

protected:
    UIApplication() = default;

private:
    std::atomic<NSInteger> m_orientation {UIInterfaceOrientationUnknown};
    mutable std::mutex m_lock;
    URLHandler m_urlHandler;
    std::vector<RefPtr<NSURL>> m_openedURLs;
    std::vector<WeakPtr<UIWindow>> m_windows; // main thread only
};

// The main screen's bounds as laid out in the current orientation: the
// portrait bounds for the portrait orientations, with width and height
// swapped for any other.
CGRect UIScreenBoundsForStatusBarOrientation();
double UIScreenWidthForStatusBarOrientation();
