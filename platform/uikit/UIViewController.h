#pragma once

// A screen's controller. Its view is made on first access: `view` sends
// loadView (which makes a plain view of the screen's size unless a subclass
// makes another) and then viewDidLoad, both as messages, so subclasses made
// at run time and hooks see them.
//
// Appearance runs in the platform's order. A host shows a root controller
// with beginAppearanceTransition:animated: and endAppearanceTransition, which
// send viewWillAppear:/viewDidAppear: or viewWillDisappear:/viewDidDisappear:
// once per change. Presenting a controller over another:
//
//     presented viewDidLoad (first time), presenter viewWillDisappear:,
//     presented viewWillAppear:, then, when the transition has run on the
//     main run loop (0.3 s on its clock when animated, the next turn
//     otherwise): presenter viewDidDisappear:, presented viewDidAppear:,
//     completion.
//
// Dismissal runs the mirror image. The presented view lies over the
// presenter's view tree, at the screen's size. A controller shown inside a
// container (a navigation controller's root) passes a dismissal it cannot do
// itself to its parent, so a presented container's content can close it.
//
// The view's next responder is its controller.

#include <runtime/WeakPtr.h>

#include <functional>

#include "UINavigationItem.h"
#include "UIView.h"

class NSString;
class UINavigationController;

class UIViewController : public UIResponder {
    VM_DECLARE_CLASS(UIViewController, UIResponder)
public:
    using Completion = std::function<void()>;

    RefPtr<NSObject> init();
    RefPtr<NSObject> initWithNibNameBundle(NSObject* nibName, NSObject* bundle);

    RefPtr<UIView> view();
    void setView(NSObject* view);
    // As a responder: after the controller, its view's superview.
    RefPtr<NSObject> nextResponder() const;
    bool isViewLoaded() const { return bool(m_view); }
    void loadView();
    void viewDidLoad();
    // Sent by older systems after a view was freed under memory pressure;
    // never sent here, kept for subclasses that call it.
    void viewDidUnload();

    RefPtr<NSString> title() const { return m_title; }
    void setTitle(NSObject* title);

    void viewWillAppear(bool animated);
    void viewDidAppear(bool animated);
    void viewWillDisappear(bool animated);
    void viewDidDisappear(bool animated);
    void beginAppearanceTransitionAnimated(bool isAppearing, bool animated);
    void endAppearanceTransition();
    // Whether the view is on screen (between the did-appear and the
    // will-disappear calls, or appearing).
    bool isVisible() const
    {
        return m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing;
    }

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing);
    void setEditingAnimated(bool editing, bool animated);

    void presentViewControllerAnimatedCompletion(NSObject* controller, bool animated, Completion);
    void dismissViewControllerAnimatedCompletion(bool animated, Completion);
    RefPtr<UIViewController> presentedViewController() const { return m_presented; }
    // A child's is its parent's.
    RefPtr<UIViewController> presentingViewController() const;

    // Made on first use, with the controller's title.
    RefPtr<UINavigationItem> navigationItem();
    RefPtr<UIViewController> parentViewController() const { return m_parent.get(); }
    // The nearest navigation controller among the parents, or nil.
    RefPtr<UINavigationController> navigationController() const;
    // For containers: the parent is held weakly, the child by the container.
    void setParentViewController(UIViewController* parent) { m_parent = parent; }

    static constexpr double transitionDuration = 0.3;

protected:
    UIViewController() = default;

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    RefPtr<UIView> m_view;
    RefPtr<NSString> m_title;
    RefPtr<UIViewController> m_presented;
    WeakPtr<UIViewController> m_presenting;
    WeakPtr<UIViewController> m_parent;
    RefPtr<UINavigationItem> m_navigationItem;
    Appearance m_appearance {Appearance::Disappeared};
    bool m_appearanceAnimated {false};
    bool m_editing {false};
    bool m_transitioning {false};
};
