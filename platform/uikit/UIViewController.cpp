/*
 * Loads a controller's view on first use, tracks its way on and off the screen, and shows one
 * controller over another. The steps go out as messages, so overrides take part in them.
 * Presenting and dismissing each have two halves: the first begins the appearance transitions of
 * both controllers, the second, queued on the main run loop, ends them and calls the completion.
 * The presenter's m_transitioning spans both halves and turns away further requests in between.
 */
#include "UIViewController.h"

#include <runtime/MainThread.h>

#include <foundation/NSString.h>
#include <foundation/RunLoop.h>

#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScreen.h"

VM_DEFINE_CLASS(UIViewController)

void UIViewController::registerClass(rt::ClassBuilder<UIViewController>& b)
{
    b.method<&UIViewController::init>("init");
    b.method<&UIViewController::initWithNibNameBundle>("initWithNibName:bundle:");
    b.method<&UIViewController::view>("view");
    b.method<&UIViewController::setView>("setView:");
    b.method<&UIViewController::isViewLoaded>("isViewLoaded");
    b.method<&UIViewController::nextResponder>("nextResponder");
    b.method<&UIViewController::loadView>("loadView");
    b.method<&UIViewController::viewDidLoad>("viewDidLoad");
    b.method<&UIViewController::viewDidUnload>("viewDidUnload");
    b.method<&UIViewController::title>("title");
    b.method<&UIViewController::setTitle>("setTitle:");
    b.method<&UIViewController::viewWillAppear>("viewWillAppear:");
    b.method<&UIViewController::viewDidAppear>("viewDidAppear:");
    b.method<&UIViewController::viewWillDisappear>("viewWillDisappear:");
    b.method<&UIViewController::viewDidDisappear>("viewDidDisappear:");
    b.method<&UIViewController::beginAppearanceTransitionAnimated>("beginAppearanceTransition:animated:");
    b.method<&UIViewController::endAppearanceTransition>("endAppearanceTransition");
    b.method<&UIViewController::isEditing>("isEditing");
    b.method<&UIViewController::setEditing>("setEditing:");
    b.method<&UIViewController::setEditingAnimated>("setEditing:animated:");
    b.method<&UIViewController::presentViewControllerAnimatedCompletion>(
        "presentViewController:animated:completion:");
    b.method<&UIViewController::dismissViewControllerAnimatedCompletion>(
        "dismissViewControllerAnimated:completion:");
    b.method<&UIViewController::presentedViewController>("presentedViewController");
    b.method<&UIViewController::presentingViewController>("presentingViewController");
    b.method<&UIViewController::navigationItem>("navigationItem");
    b.method<&UIViewController::parentViewController>("parentViewController");
    b.method<&UIViewController::navigationController>("navigationController");
}

RefPtr<NSObject> UIViewController::init()
{
    // Goes through the longer initializer as a message, so a subclass that overrides only that one
    // is still set up by a plain init.
    return msgSend<RefPtr<NSObject>>(this, "initWithNibName:bundle:"_sel, nullptr, nullptr);
}

RefPtr<NSObject> UIViewController::initWithNibNameBundle(NSObject*, NSObject*)
{
    return this;
}

RefPtr<UIView> UIViewController::view()
{
    rt::assertIsMainThread();
    if (!m_view) {
        // An override has to set the view before asking for it: while m_view is empty, each view
        // message would send loadView again.
        msgSend(this, "loadView"_sel);
        if (!m_view)
            setView(makeView(msgSend<CGRect>(UIScreen::mainScreen(), "bounds"_sel)).get());
        // Sent once m_view is set, so viewDidLoad can use the view without starting another load.
        // After setView: with nil, the next request loads and sends this again.
        msgSend(this, "viewDidLoad"_sel);
    }
    return m_view;
}

void UIViewController::setView(NSObject* view)
{
    // The old view's link is cleared only while it still points here; if another controller has
    // taken the view over since, that link must stay.
    if (m_view && m_view->viewController().get() == this)
        m_view->setViewController(nullptr);
    m_view = dynamicDowncast<UIView>(view);
    if (m_view)
        m_view->setViewController(this);
}

RefPtr<NSObject> UIViewController::nextResponder() const
{
    // A view passes events to its controller, so the controller carries on from the view's
    // superview; returning the view itself would make the chain go round in a circle. With no view
    // loaded the chain ends here, and asking does not load one.
    return m_view ? m_view->superview() : nullptr;
}

void UIViewController::loadView()
{
    setView(makeView(msgSend<CGRect>(UIScreen::mainScreen(), "bounds"_sel)).get());
}

void UIViewController::viewDidLoad()
{
}

void UIViewController::viewDidUnload()
{
}

void UIViewController::setTitle(NSObject* title)
{
    m_title = dynamicDowncast<NSString>(title);
    // An item made later picks the title up in navigationItem, so nothing is lost when there is
    // none yet.
    if (m_navigationItem)
        m_navigationItem->setTitle(m_title.get());
}

RefPtr<UIViewController> UIViewController::presentingViewController() const
{
    if (auto presenting = m_presenting.get())
        return presenting;
    // A child has no presenter of its own and reports its parent's: if A presents a navigation
    // controller holding B, B answers A.
    auto parent = m_parent.get();
    return parent ? parent->presentingViewController() : nullptr;
}

RefPtr<UINavigationItem> UIViewController::navigationItem()
{
    if (!m_navigationItem) {
        m_navigationItem = UINavigationItem::create();
        m_navigationItem->setTitle(m_title.get());
    }
    return m_navigationItem;
}

RefPtr<UINavigationController> UIViewController::navigationController() const
{
    // Starts at the parent, so a navigation controller does not find itself, and the nearest one
    // wins when several are nested.
    for (auto parent = m_parent.get(); parent; parent = parent->m_parent.get()) {
        if (auto navigation = dynamicDowncast<UINavigationController>(parent))
            return navigation;
    }
    return nullptr;
}

void UIViewController::viewWillAppear(bool)
{
}

void UIViewController::viewDidAppear(bool)
{
}

void UIViewController::viewWillDisappear(bool)
{
}

void UIViewController::viewDidDisappear(bool)
{
}

void UIViewController::beginAppearanceTransitionAnimated(bool isAppearing, bool animated)
{
    rt::assertIsMainThread();
    bool visible = m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing;
    // A request for the direction already reached or under way is dropped, so the will message is
    // not repeated. Turning round midway is accepted: Appearing followed by false becomes
    // Disappearing, and the end then sends only viewDidDisappear:.
    if (isAppearing == visible)
        return;
    m_appearanceAnimated = animated;
    // Loads the view first, so that viewDidLoad comes before viewWillAppear:.
    msgSend<RefPtr<UIView>>(this, "view"_sel);
    m_appearance = isAppearing ? Appearance::Appearing : Appearance::Disappearing;
    msgSend(this, isAppearing ? "viewWillAppear:"_sel : "viewWillDisappear:"_sel, animated);
}

void UIViewController::endAppearanceTransition()
{
    rt::assertIsMainThread();
    // Only a transition under way is ended; in a settled state the call does nothing. The state
    // moves on before the message, so an override can begin the next transition from there.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        msgSend(this, "viewDidAppear:"_sel, m_appearanceAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        msgSend(this, "viewDidDisappear:"_sel, m_appearanceAnimated);
    }
}

void UIViewController::setEditing(bool editing)
{
    // Passes through the two-argument form, so overriding that one catches both.
    msgSend(this, "setEditing:animated:"_sel, editing, false);
}

void UIViewController::setEditingAnimated(bool editing, bool)
{
    m_editing = editing;
}

namespace {

RefPtr<UIView> rootOf(UIView* view)
{
    RefPtr<UIView> root = view;
    while (auto parent = root->superview())
        root = parent;
    return root;
}

void afterTransition(bool animated, std::function<void()> finish)
{
    // Without animation the delay is 0, but the work still goes through the run loop and not
    // straight from the caller.
    RunLoop::main().dispatchAfter(
        RunLoop::Seconds(animated ? UIViewController::transitionDuration : 0), std::move(finish));
}

} // namespace

void UIViewController::presentViewControllerAnimatedCompletion(
    NSObject* object, bool animated, Completion completion)
{
    rt::assertIsMainThread();
    // Nil or an object of another class becomes nil here and is refused below. A refused request
    // does not call its completion.
    RefPtr<UIViewController> presented = dynamicDowncast<UIViewController>(object);
    // One presentation at a time, and never of a controller already shown.
    if (!presented || presented == this || m_presented || m_transitioning || presented->m_presenting.get())
        return;
    // The links and the flag are set before any message goes out, so an override that tries to
    // present again from one of them is refused.
    m_presented = presented;
    presented->m_presenting = this;
    m_transitioning = true;
    auto presentedView = msgSend<RefPtr<UIView>>(presented, "view"_sel);
    msgSend(this, "beginAppearanceTransition:animated:"_sel, false, animated);
    msgSend(presented, "beginAppearanceTransition:animated:"_sel, true, animated);
    if (presentedView && m_view) {
        msgSend(presentedView, "setFrame:"_sel, msgSend<CGRect>(UIScreen::mainScreen(), "bounds"_sel));
        // Goes under the root of the presenter's tree, not into the presenter's view, whose bounds
        // would otherwise limit its touches. The presenter's view stays in place underneath, so
        // dismissing only has to take this one away.
        msgSend(rootOf(m_view.get()), "addSubview:"_sel, presentedView.get());
    }
    // The queued work holds both controllers, so neither can go away before the second half has
    // run.
    RefPtr<UIViewController> protect(this);
    afterTransition(animated, [protect, presented, completion = std::move(completion)] {
        // Cleared before the messages, so viewDidAppear: or the completion can already dismiss or
        // present again.
        protect->m_transitioning = false;
        msgSend(protect, "endAppearanceTransition"_sel);
        msgSend(presented, "endAppearanceTransition"_sel);
        if (completion)
            completion();
    });
}

void UIViewController::dismissViewControllerAnimatedCompletion(bool animated, Completion completion)
{
    rt::assertIsMainThread();
    // Sent to the presented controller, the presenter dismisses it.
    RefPtr<UIViewController> presenter = this;
    // A controller that presents another dismisses that one first; otherwise its own presenter
    // does the work, and a child with neither asks its parent. If A presented B and B presented C,
    // sending this to B takes away C and leaves B.
    if (!m_presented) {
        presenter = m_presenting.get();
        if (!presenter) {
            if (auto parent = m_parent.get())
                msgSend(
                    parent, "dismissViewControllerAnimated:completion:"_sel, animated, std::move(completion));
            return;
        }
    }
    RefPtr<UIViewController> presented = presenter->m_presented;
    if (presenter->m_transitioning)
        return;
    presenter->m_transitioning = true;
    msgSend(presented, "beginAppearanceTransition:animated:"_sel, false, animated);
    msgSend(presenter, "beginAppearanceTransition:animated:"_sel, true, animated);
    afterTransition(animated, [presenter, presented, completion = std::move(completion)] {
        // The view leaves the tree only now, so it stays there for the whole transition.
        if (auto view = presented->m_view)
            msgSend(view, "removeFromSuperview"_sel);
        presenter->m_transitioning = false;
        // Both links are undone before the last messages, so the presenter can present anew from
        // viewDidAppear: or the completion. The captured reference keeps the dismissed controller
        // alive until then.
        presenter->m_presented = nullptr;
        presented->m_presenting = WeakPtr<UIViewController>();
        msgSend(presented, "endAppearanceTransition"_sel);
        msgSend(presenter, "endAppearanceTransition"_sel);
        if (completion)
            completion();
    });
}
