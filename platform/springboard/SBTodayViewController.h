#pragma once

// The Today mode of the Notification Center: the day's date in large type.
// It shows no bulletins, so it has no bulletin view controller. The date is
// read when the mode is about to appear, from the one clock.

#include <uikit/UILabel.h>
#include <uikit/UIViewController.h>

class SBTodayViewController : public UIViewController {
    VM_DECLARE_CLASS(SBTodayViewController, UIViewController)
public:
    RefPtr<NSObject> init();
    void loadView();
    void viewWillAppear(bool animated);

    RefPtr<UILabel> dateLabel() const { return m_dateLabel; }

protected:
    SBTodayViewController() = default;

private:
    void showToday();

    RefPtr<UILabel> m_dateLabel;
};
