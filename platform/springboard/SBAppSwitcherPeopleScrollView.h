#pragma once

// The people row's view: a scroll view holding one 70-point column per
// person. A tap on a person reaches the controller through the tap
// recogniser it configures; the expanded person's action buttons are buttons.
// The simulator, which reaches SpringBoard by name only, reads what the row
// shows with _displayedPeople, _expandedPersonIndex, _viewForPersonAtIndex:
// and _buttonForAction:, and touches those views.

#include <runtime/WeakPtr.h>

#include <uikit/UIScrollView.h>

class SBAppSwitcherPeopleViewController;

class SBAppSwitcherPeopleScrollView : public UIScrollView {
    VM_DECLARE_CLASS(SBAppSwitcherPeopleScrollView, UIScrollView)
public:
    void setController(SBAppSwitcherPeopleViewController*);

    RefPtr<UIView> viewForPersonAtIndex(NSUInteger index) const;
    RefPtr<UIView> buttonForAction(NSObject* action) const;
    // -1 when nobody is expanded.
    NSInteger expandedPersonIndex() const;
    RefPtr<NSArray> displayedPeople() const;
    // The columns of the people scrolled into view are made here.
    void layoutSubviews();

protected:
    SBAppSwitcherPeopleScrollView() = default;

private:
    RefPtr<SBAppSwitcherPeopleViewController> controller() const;

    WeakPtr<NSObject> m_controller;
};
