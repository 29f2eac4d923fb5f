#pragma once

// The header of a Notification Center section: the section's title and, when
// it has one, a clear button at the right. The button has two states. At
// rest (0) it is a small cross; the first press (1) widens it to "Clear" and
// runs the clear-visible block; a press while it shows "Clear" runs the clear
// block. resetAnimated: brings it back to rest. The button reaches the header
// through buttonAction:, sent as a message, so a hook sees every press.
// Each block is registered with a target and runs only while that target
// lives.

#include <runtime/WeakPtr.h>
#include <uikit/UIButton.h>
#include <uikit/UILabel.h>
#include <uikit/UITableViewHeaderFooterView.h>

#include <functional>

class SBNotificationCenterHeaderView : public UITableViewHeaderFooterView {
    VM_DECLARE_CLASS(SBNotificationCenterHeaderView, UITableViewHeaderFooterView)
public:
    using Block = std::function<void()>;
    enum ClearButtonState : NSInteger { ClearButtonAtRest = 0, ClearButtonShowingClear = 1 };

    RefPtr<NSObject> initWithReuseIdentifier(NSObject* reuseIdentifier);
    void prepareForReuse();

    RefPtr<NSString> title() const;
    void setTitle(NSObject* title);
    bool hasClearButton() const { return bool(m_clearButton); }
    void setHasClearButton(bool);
    void setTargetForClearButtonAction(NSObject* target, Block);
    void setTargetForClearButtonVisibleAction(NSObject* target, Block);
    void buttonAction(NSObject* sender);
    void resetAnimated(bool animated);
    NSInteger clearButtonState() const { return m_clearButtonState; }
    RefPtr<UIButton> clearButton() const { return m_clearButton; }

    void layoutSubviews();

    static constexpr CGFloat restingButtonWidth = 22;
    static constexpr CGFloat clearButtonWidth = 55;
    static constexpr double resetDuration = 0.25;

protected:
    SBNotificationCenterHeaderView() = default;

private:
    struct TargetedBlock {
        WeakPtr<NSObject> target;
        Block block;
        void run() const;
    };

    CGRect clearButtonFrame() const;
    void showState(NSInteger state);

    RefPtr<UILabel> m_titleLabel;
    RefPtr<UIButton> m_clearButton;
    NSInteger m_clearButtonState {ClearButtonAtRest};
    TargetedBlock m_clearAction;
    TargetedBlock m_clearVisibleAction;
};
