#pragma once

// A reusable section header or footer: a content view that subclasses fill
// and the identifier the table reuses it under.

#include <foundation/NSString.h>

#include "UIView.h"

class UITableViewHeaderFooterView : public UIView {
    VM_DECLARE_CLASS(UITableViewHeaderFooterView, UIView)
public:
    RefPtr<NSObject> initWithFrame(CGRect);
    RefPtr<NSObject> initWithReuseIdentifier(NSObject* reuseIdentifier);
    void prepareForReuse();

    RefPtr<UIView> contentView() const { return m_contentView; }
    RefPtr<NSString> reuseIdentifier() const { return m_reuseIdentifier; }
    void layoutSubviews();

protected:
    UITableViewHeaderFooterView() = default;

private:
    RefPtr<UIView> m_contentView;
    RefPtr<NSString> m_reuseIdentifier;
};
