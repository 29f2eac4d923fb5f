#include "CALayer.h"

#include "UIView.h"

VM_DEFINE_CLASS(CALayer)

void CALayer::registerClass(rt::ClassBuilder<CALayer>& b)
{
    b.method<&CALayer::cornerRadius>("cornerRadius");
    b.method<&CALayer::setCornerRadius>("setCornerRadius:");
    b.method<&CALayer::borderWidth>("borderWidth");
    b.method<&CALayer::setBorderWidth>("setBorderWidth:");
    b.method<&CALayer::borderColor>("borderColor");
    b.method<&CALayer::setBorderColor>("setBorderColor:");
    b.method<&CALayer::masksToBounds>("masksToBounds");
    b.method<&CALayer::setMasksToBounds>("setMasksToBounds:");
}

Ref<CALayer> CALayer::create(UIView* view)
{
    auto layer = makeRef<CALayer>();
    layer->m_view = view;
    return layer;
}

CGFloat CALayer::cornerRadius() const
{
    auto view = m_view.get();
    return view ? view->cornerRadius() : 0;
}

void CALayer::setCornerRadius(CGFloat radius)
{
    if (auto view = m_view.get())
        view->setCornerRadius(radius);
}

CGFloat CALayer::borderWidth() const
{
    auto view = m_view.get();
    return view ? view->borderWidth() : 0;
}

void CALayer::setBorderWidth(CGFloat width)
{
    if (auto view = m_view.get())
        view->setBorderWidth(width);
}

CGColorRef CALayer::borderColor() const
{
    auto view = m_view.get();
    // Points at the colour the view returns by reference, not at a copy made here, so a caller
    // that needs it for longer should copy the value.
    return view ? &view->borderColor() : nullptr;
}

void CALayer::setBorderColor(CGColorRef color)
{
    // Null becomes opaque black. A default-constructed CGColor would not do, since its alpha is 0
    // and the border would be invisible.
    if (auto view = m_view.get())
        view->setBorderColor(color ? *color : ::CGColor {0, 0, 0, 1});
}

bool CALayer::masksToBounds() const
{
    auto view = m_view.get();
    return view && view->clipsToBounds();
}

void CALayer::setMasksToBounds(bool masks)
{
    // Sent as a message, not called directly, so a subclass override or a hooked implementation of
    // setClipsToBounds: takes part.
    if (auto view = m_view.get())
        msgSend(view, "setClipsToBounds:"_sel, masks);
}
