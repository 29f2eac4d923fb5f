#pragma once

// An on/off switch: 51 by 31 points whatever frame it is given. A finger's
// touch-up inside flips it and sends value-changed to its targets; setting
// the value in code sends nothing, as on the platform.

#include "UIControl.h"

class UIColor;

class UISwitch : public UIControl {
    VM_DECLARE_CLASS(UISwitch, UIControl)
public:
    static constexpr CGSize size {51, 31};

    RefPtr<NSObject> initWithFrame(CGRect);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    void setOnAnimated(bool on, bool animated);
    void setFrame(CGRect);
    CGSize sizeThatFits(CGSize) const { return size; }
    void drawRect(CGRect);
    RefPtr<NSString> description() const;

protected:
    UISwitch() = default;

private:
    void toggle();

    bool m_on {false};
};
