#pragma once

// A button: a title and a title colour for each state (a state without its
// own takes the normal state's), shown by the button's title label, centred.
// Only the custom type (0) draws nothing of its own beyond its background.

#include <map>

#include "UIColor.h"
#include "UIControl.h"
#include "UILabel.h"

enum UIButtonType : NSInteger {
    UIButtonTypeCustom = 0,
    UIButtonTypeSystem = 1,
};

class UIButton : public UIControl {
    VM_DECLARE_CLASS(UIButton, UIControl)
public:
    static RefPtr<UIButton> buttonWithType(Class, NSInteger type);
    RefPtr<NSObject> initWithFrame(CGRect);

    NSInteger buttonType() const { return m_type; }
    void setTitleForState(NSObject* title, NSUInteger state);
    RefPtr<NSString> titleForState(NSUInteger state) const;
    void setTitleColorForState(NSObject* color, NSUInteger state);
    RefPtr<UIColor> titleColorForState(NSUInteger state) const;
    RefPtr<NSString> currentTitle() const { return titleForState(state()); }
    RefPtr<UIColor> currentTitleColor() const { return titleColorForState(state()); }
    RefPtr<UILabel> titleLabel() const { return m_titleLabel; }

    void setEnabled(bool);
    void setSelected(bool);
    void setHighlighted(bool);
    void layoutSubviews();
    RefPtr<NSString> description() const;

protected:
    UIButton() = default;

private:
    void updateTitle();

    NSInteger m_type {UIButtonTypeCustom};
    RefPtr<UILabel> m_titleLabel;
    std::map<NSUInteger, RefPtr<NSString>> m_titles;
    std::map<NSUInteger, RefPtr<UIColor>> m_titleColors;
};
