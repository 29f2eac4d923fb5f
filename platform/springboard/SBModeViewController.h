#pragma once

// The Notification Center's modes: an ordered list of mode controllers under
// a segmented header of their titles, one of them selected. Every mode's view
// is a page of the content view, made when the mode joins the list; only the
// selected page shows. A tap on a segment and setSelectedViewController:animated:
// both select through _setSelectedSegmentIndex:, so a hook on it sees every
// change before it happens. The selected mode gets the appearance calls of
// the mode controller, and a change of selection while shown makes the old
// mode disappear and the new one appear.
//
// A mode already in the list is not added again: addViewController: with it
// changes nothing. setViewControllers: replaces the list; the selected mode
// stays selected while it is in the new list, otherwise the first mode is
// selected (none when the list is empty).

#include <uikit/UISegmentedControl.h>
#include <uikit/UIViewController.h>

class SBModeViewController : public UIViewController {
    VM_DECLARE_CLASS(SBModeViewController, UIViewController)
public:
    RefPtr<NSArray> viewControllers() const;
    void setViewControllers(NSObject* controllers);
    void addViewController(NSObject* controller);
    RefPtr<NSObject> selectedViewController() const;
    void setSelectedViewControllerAnimated(NSObject* controller, bool animated);
    void setSelectedSegmentIndex(int index);
    NSInteger selectedIndex() const { return m_selectedIndex; }
    void segmentedControlValueChanged(NSObject* control);

    RefPtr<UISegmentedControl> segmentedControl() const { return m_segmentedControl; }

    void loadView();
    void viewWillAppear(bool animated);
    void viewDidAppear(bool animated);
    void viewWillDisappear(bool animated);
    void viewDidDisappear(bool animated);

    static constexpr CGFloat headerHeight = 44;

protected:
    SBModeViewController() = default;

private:
    void addPage(UIViewController*);
    void updateSegments();
    void showSelectedPage();
    UIViewController* selected() const;
    NSInteger indexOf(const NSObject*) const;

    std::vector<RefPtr<UIViewController>> m_controllers;
    NSInteger m_selectedIndex {-1};
    RefPtr<UIView> m_headerView;
    RefPtr<UISegmentedControl> m_segmentedControl;
    RefPtr<UIView> m_contentView;
    // The selected mode has had its did-appear call.
    bool m_appeared {false};
};
