#pragma once

// The row of a phone number or an e-mail address with its transport buttons
// beside the value: a message, a FaceTime video call and a FaceTime audio
// call. A button's tag names its transport; pressing one sends
// transportButtonClicked: to the cell, which opens that transport's URL. The
// delegate, held weakly, is the card's contact view controller.

#include <runtime/WeakPtr.h>

#include <uikit/UIButton.h>
#include <uikit/UILabel.h>

#include "ABPropertyGroupItem.h"

class ABPropertySimpleTransportCell : public UIView {
    VM_DECLARE_CLASS(ABPropertySimpleTransportCell, UIView)
public:
    enum Transport : NSInteger { Message = 1, FaceTimeVideo = 2, FaceTimeAudio = 3 };
    static constexpr CGFloat height = 56;

    RefPtr<NSObject> initWithFrame(CGRect);
    RefPtr<ABPropertyGroupItem> item() const { return m_item; }
    // Shows the item; highlighted values are drawn in the tint, important ones in red.
    void setItem(ABPropertyGroupItem*, bool highlighted, bool important);
    RefPtr<NSObject> delegate() const { return m_delegate.get(); }
    void setDelegate(NSObject* delegate) { m_delegate = delegate; }

    RefPtr<UIButton> button(Transport) const;
    RefPtr<UILabel> valueLabel() const { return m_value; }
    void transportButtonClicked(NSObject* button);
    void layoutSubviews();

protected:
    ABPropertySimpleTransportCell() = default;

private:
    RefPtr<ABPropertyGroupItem> m_item;
    WeakPtr<NSObject> m_delegate;
    RefPtr<UILabel> m_label;
    RefPtr<UILabel> m_value;
    std::vector<RefPtr<UIButton>> m_buttons;
};
