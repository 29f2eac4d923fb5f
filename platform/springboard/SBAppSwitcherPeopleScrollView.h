#pragma once

// The people row's view: a scroll view holding one 70-point column per
// person. A finger on it is driven from outside (the simulator, tests) with
// tapPersonAtIndex and tapActionOfPersonAtIndex, which do what the row's
// gesture recognisers do: nothing until the controller has configured them,
// then tell the controller (tappedExpandCollapseForItem:, and the action
// button of the expanded person). The simulator sends _tapPersonAtIndex:,
// _tapAction:ofPersonAtIndex:, _expandedPersonIndex and _displayedPeople.

#include <runtime/WeakPtr.h>

#include <uikit/UIScrollView.h>

class SBAppSwitcherPeopleViewController;

class SBAppSwitcherPeopleScrollView : public UIScrollView {
    VM_DECLARE_CLASS(SBAppSwitcherPeopleScrollView, UIScrollView)
public:
    void setController(SBAppSwitcherPeopleViewController*);

    // NO when nothing answers the touch.
    bool tapPersonAtIndex(NSUInteger index);
    bool tapActionOfPersonAtIndex(NSObject* action, NSUInteger index);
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
