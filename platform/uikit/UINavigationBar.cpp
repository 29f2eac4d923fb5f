#include "UINavigationBar.h"

#include <foundation/NSString.h>

#include "UITouch.h"

VM_DEFINE_CLASS(UINavigationBar)

void UINavigationBar::registerClass(rt::ClassBuilder<UINavigationBar>& b)
{
    b.method<&UINavigationBar::initWithFrame>("initWithFrame:");
    b.method<&UINavigationBar::topItem>("topItem");
    b.method<&UINavigationBar::layoutSubviews>("layoutSubviews");
    b.method<&UINavigationBar::touchesBegan>("touchesBegan:withEvent:");
    b.method<&UINavigationBar::touchesEnded>("touchesEnded:withEvent:");
    b.method<&UINavigationBar::touchesCancelled>("touchesCancelled:withEvent:");
}

namespace {

RefPtr<UILabel> barLabel(NSTextAlignment alignment, bool bold)
{
    auto label = makeView<UILabel>();
    label->setFont((bold ? UIFont::boldSystemFont(17) : UIFont::systemFont(17)).get());
    // The system tint for buttons, black for the title.
    label->setTextColor(bold ? UIColor::create(0, 0, 0, 1).get() : UIColor::create(0, 0.48, 1, 1).get());
    label->setTextAlignment(alignment);
    label->setOpaque(false);
    return label;
}

} // namespace

RefPtr<NSObject> UINavigationBar::initWithFrame(CGRect frame)
{
    msgSendSuper<RefPtr<NSObject>>(this, UIView::classObject(), "initWithFrame:"_sel, frame);
    setBackgroundColor(UIColor::create(0.97, 0.97, 0.97, 1).get());
    m_title = barLabel(NSTextAlignmentCenter, true);
    m_left = barLabel(NSTextAlignmentLeft, false);
    m_right = barLabel(NSTextAlignmentRight, false);
    addSubview(m_title.get());
    addSubview(m_left.get());
    addSubview(m_right.get());
    return this;
}

UINavigationBar::~UINavigationBar()
{
    // The item is shared and may outlive the bar, so its handler is emptied here.
    if (m_item)
        m_item->setChangeHandler({});
}

void UINavigationBar::setTopItem(UINavigationItem* item)
{
    // The old item gives up its handler before it is replaced, so its later changes no longer lay
    // out this bar.
    if (m_item)
        m_item->setChangeHandler({});
    m_item = item;
    if (m_item) {
        // A strong pointer in the handler would close a cycle, bar to item to handler to bar, and
        // none of them would be freed.
        WeakPtr<UINavigationBar> bar(this);
        m_item->setChangeHandler([bar] {
            if (auto strong = bar.get())
                strong->setNeedsLayout();
        });
    }
    setNeedsLayout();
}

void UINavigationBar::layoutSubviews()
{
    CGRect bounds = this->bounds();
    CGFloat side = 90;
    m_left->setFrame(CGRectMake(8, 0, side, bounds.size.height));
    m_right->setFrame(CGRectMake(bounds.size.width - side - 8, 0, side, bounds.size.height));
    // The title gets what the side labels leave: in a bar 320 wide it starts at 98 and is 320 - 2
    // * 98 = 124 wide. Below 196 the width stays at 0 instead of going negative.
    m_title->setFrame(CGRectMake(
        side + 8, 0, std::max<CGFloat>(0, bounds.size.width - 2 * (side + 8)), bounds.size.height));
    auto left = m_item ? m_item->leftBarButtonItem() : nullptr;
    auto right = m_item ? m_item->rightBarButtonItem() : nullptr;
    m_title->setText(m_item ? m_item->title().get() : nullptr);
    m_left->setText(left ? left->title().get() : nullptr);
    m_right->setText(right ? right->title().get() : nullptr);
}

RefPtr<UIBarButtonItem> UINavigationBar::buttonAt(CGPoint point) const
{
    if (!m_item)
        return nullptr;
    if (CGRectContainsPoint(m_left->frame(), point))
        return m_item->leftBarButtonItem();
    if (CGRectContainsPoint(m_right->frame(), point))
        return m_item->rightBarButtonItem();
    return nullptr;
}

void UINavigationBar::touchesBegan(NSObject* touches, NSObject*)
{
    auto touch = UITouchAnyOf(touches);
    m_pressed = touch ? buttonAt(touch->locationInView(this)) : nullptr;
}

void UINavigationBar::touchesEnded(NSObject* touches, NSObject*)
{
    auto touch = UITouchAnyOf(touches);
    auto pressed = std::exchange(m_pressed, nullptr);
    if (pressed && touch && buttonAt(touch->locationInView(this)) == pressed)
        pressed->press();
}

void UINavigationBar::touchesCancelled(NSObject*, NSObject*)
{
    m_pressed = nullptr;
}
