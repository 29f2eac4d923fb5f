#pragma once

// A view's layer, as far as views use it: the corner radius of the view's
// background and whether the view's content is clipped to its bounds (the
// view's own clipsToBounds). The layer belongs to its view and refers to it
// weakly.

#include <runtime/ClassBuilder.h>
#include <runtime/WeakPtr.h>

#include "CGGeometry.h"

class UIView;

class CALayer : public NSObject {
    VM_DECLARE_CLASS(CALayer, NSObject)
public:
    static RefPtr<CALayer> create(UIView* view);

    CGFloat cornerRadius() const;
    void setCornerRadius(CGFloat);
    bool masksToBounds() const;
    void setMasksToBounds(bool);

protected:
    CALayer() = default;

private:
    WeakPtr<UIView> m_view;
};
