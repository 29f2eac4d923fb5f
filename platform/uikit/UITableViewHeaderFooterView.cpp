/*
 * Sets up a clear view with one content view inside, which layoutSubviews fits to the bounds again
 * at each layout. Both initialisers pass through initWithReuseIdentifier:, where the identifier
 * and the content view are made.
 */
#include "UITableViewHeaderFooterView.h"

#include "UIColor.h"

VM_DEFINE_CLASS(UITableViewHeaderFooterView)

void UITableViewHeaderFooterView::registerClass(rt::ClassBuilder<UITableViewHeaderFooterView>& b)
{
    b.method<&UITableViewHeaderFooterView::initWithFrame>("initWithFrame:");
    b.method<&UITableViewHeaderFooterView::initWithReuseIdentifier>("initWithReuseIdentifier:");
    b.method<&UITableViewHeaderFooterView::prepareForReuse>("prepareForReuse");
    b.method<&UITableViewHeaderFooterView::contentView>("contentView");
    b.method<&UITableViewHeaderFooterView::reuseIdentifier>("reuseIdentifier");
    b.method<&UITableViewHeaderFooterView::layoutSubviews>("layoutSubviews");
}

RefPtr<NSObject> UITableViewHeaderFooterView::initWithFrame(CGRect frame)
{
    auto self = msgSend<RefPtr<NSObject>>(this, "initWithReuseIdentifier:"_sel, nullptr);
    if (self)
        msgSend(self, "setFrame:"_sel, frame);
    return self;
}

RefPtr<NSObject> UITableViewHeaderFooterView::initWithReuseIdentifier(NSObject* reuseIdentifier)
{
    // Goes to UIView's initWithFrame:, past this class's own, which calls back here and would
    // recurse without end. The 320 by 22 frame stands until another is set, as initWithFrame: does
    // on return.
    auto self = msgSendSuper<RefPtr<NSObject>>(
        this, UIView::classObject(), "initWithFrame:"_sel, CGRectMake(0, 0, 320, 22));
    if (!self)
        return nullptr;
    // An object that is not a string leaves the identifier null.
    m_reuseIdentifier = dynamicDowncast<NSString>(reuseIdentifier);
    // Made after the superclass has set the frame, since bounds() gives its size.
    m_contentView = makeView<UIView>(bounds());
    m_contentView->setOpaque(false);
    addSubview(m_contentView.get());
    setBackgroundColor(UIColor::clearColor(nullptr).get());
    setOpaque(false);
    return self;
}

void UITableViewHeaderFooterView::prepareForReuse()
{
}

void UITableViewHeaderFooterView::layoutSubviews()
{
    msgSendSuper(this, UIView::classObject(), "layoutSubviews"_sel);
    msgSend(m_contentView, "setFrame:"_sel, bounds());
}
