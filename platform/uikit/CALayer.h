#pragma once

// A view's layer, as far as views use it: the corner radius of the view's
// background, the border drawn along it and whether the view's content is clipped to its bounds (the
// view's own clipsToBounds). The layer belongs to its view and refers to it
// weakly.

#include <runtime/ClassBuilder.h>
#include <runtime/WeakPtr.h>

#include "CGColor.h"
#include "CGGeometry.h"

class UIView;

class CALayer : public NSObject {
    VM_DECLARE_CLASS(CALayer, NSObject)
public:
    static Ref<CALayer> create(UIView* view);

    CGFloat cornerRadius() const;
    void setCornerRadius(CGFloat);
    CGFloat borderWidth() const;
    void setBorderWidth(CGFloat);
    // Nil reads as black, as a layer's default border colour.
    CGColorRef borderColor() const;
    void setBorderColor(CGColorRef);
    bool masksToBounds() const;
    void setMasksToBounds(bool);

protected:
    CALayer() = default;

private:
    WeakPtr<UIView> m_view;
};
