#pragma once

// A container that shows one controller at a time under a navigation bar:
// here, only the root a card is presented in. The bar sits below the status
// bar and shows the top controller's navigation item; the top controller's
// view fills the rest. Appearance changes of the container reach the top
// controller, so it sees viewWillAppear:/viewDidAppear: as the container is
// presented.

#include "UINavigationBar.h"
#include "UIViewController.h"

class NSArray;

class UINavigationController : public UIViewController {
    VM_DECLARE_CLASS(UINavigationController, UIViewController)
public:
    RefPtr<NSObject> initWithRootViewController(NSObject* root);

    RefPtr<NSArray> viewControllers() const;
    RefPtr<UIViewController> topViewController() const { return m_top; }
    RefPtr<UINavigationBar> navigationBar();

    void loadView();
    void beginAppearanceTransitionAnimated(bool isAppearing, bool animated);
    void endAppearanceTransition();

    // The status bar's height above the bar.
    static constexpr CGFloat statusBarHeight = 20;

protected:
    UINavigationController() = default;
    ~UINavigationController() override;

private:
    RefPtr<UIViewController> m_top;
    RefPtr<UINavigationBar> m_bar;
};
