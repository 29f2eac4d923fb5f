#include "UINavigationController.h"

#include <runtime/MainThread.h>

#include <foundation/NSArray.h>
#include <foundation/NSString.h>

#include "UIScreen.h"

VM_DEFINE_CLASS(UINavigationController)

void UINavigationController::registerClass(rt::ClassBuilder<UINavigationController>& b)
{
    b.method<&UINavigationController::initWithRootViewController>("initWithRootViewController:");
    b.method<&UINavigationController::viewControllers>("viewControllers");
    b.method<&UINavigationController::topViewController>("topViewController");
    b.method<&UINavigationController::navigationBar>("navigationBar");
    b.method<&UINavigationController::loadView>("loadView");
    b.method<&UINavigationController::beginAppearanceTransitionAnimated>(
        "beginAppearanceTransition:animated:");
    b.method<&UINavigationController::endAppearanceTransition>("endAppearanceTransition");
}

RefPtr<NSObject> UINavigationController::initWithRootViewController(NSObject* root)
{
    auto self = msgSend<RefPtr<NSObject>>(this, "initWithNibName:bundle:"_sel, nullptr, nullptr);
    m_top = dynamicDowncast<UIViewController>(root);
    if (m_top)
        m_top->setParentViewController(this);
    return self;
}

UINavigationController::~UINavigationController()
{
    // The root may be held elsewhere and outlive the container, so its parent link is cleared
    // here.
    if (m_top)
        m_top->setParentViewController(nullptr);
}

RefPtr<NSArray> UINavigationController::viewControllers() const
{
    NSArray::Objects controllers;
    if (m_top)
        controllers.push_back(m_top);
    return NSArray::create(std::move(controllers));
}

RefPtr<UINavigationBar> UINavigationController::navigationBar()
{
    rt::assertIsMainThread();
    // Made once and kept, so whoever asks before loadView gets the same bar that later goes on
    // screen.
    if (!m_bar) {
        CGFloat width = msgSend<CGRect>(UIScreen::mainScreen(), "bounds"_sel).size.width;
        m_bar = makeView<UINavigationBar>(CGRectMake(0, statusBarHeight, width, UINavigationBar::height));
        m_bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
        if (m_top)
            m_bar->setTopItem(msgSend<RefPtr<UINavigationItem>>(m_top, "navigationItem"_sel).get());
    }
    return m_bar;
}

void UINavigationController::loadView()
{
    CGRect screen = msgSend<CGRect>(UIScreen::mainScreen(), "bounds"_sel);
    auto view = makeView(screen);
    view->setBackgroundColor(UIColor::create(0.97, 0.97, 0.97, 1).get());
    // 20 + 44 = 64, so on a screen 480 high the content starts at 64 and is 416 high.
    CGFloat top = statusBarHeight + UINavigationBar::height;
    if (m_top) {
        auto content = msgSend<RefPtr<UIView>>(m_top, "view"_sel);
        if (content) {
            content->setFrame(CGRectMake(0, top, screen.size.width, screen.size.height - top));
            content->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
            view->addSubview(content.get());
        }
    }
    // Added after the content, so the bar lies in front of it.
    view->addSubview(navigationBar().get());
    setView(view.get());
}

void UINavigationController::beginAppearanceTransitionAnimated(bool isAppearing, bool animated)
{
    UIViewController::beginAppearanceTransitionAnimated(isAppearing, animated);
    msgSend(m_top, "beginAppearanceTransition:animated:"_sel, isAppearing, animated);
}

void UINavigationController::endAppearanceTransition()
{
    UIViewController::endAppearanceTransition();
    msgSend(m_top, "endAppearanceTransition"_sel);
}
