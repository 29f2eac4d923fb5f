#include "TLVelmoraTableViewCell.h"

#include <uikit/UIColor.h>
#include <uikit/UIGeometry.h>

VM_DEFINE_CLASS(TLVelmoraTableViewCell)

void TLVelmoraTableViewCell::registerClass(rt::ClassBuilder<TLVelmoraTableViewCell>& b)
{
    using Cell = TLVelmoraTableViewCell;
    b.method<&Cell::initWithStyleReuseIdentifier>("initWithStyle:reuseIdentifier:");
    b.method<&Cell::awakeFromNib>("awakeFromNib");
    b.method<&Cell::setNeedsDisplay>("setNeedsDisplay");
    b.method<&Cell::setEditingAnimated>("setEditing:animated:");
    b.method<&Cell::layoutSubviews>("layoutSubviews");
    b.method<&Cell::initialize>("initialize");
    b.method<&Cell::callTableView>("callTableView");
    b.method<&Cell::setCallTableView>("setCallTableView:");
    b.method<&Cell::recentCall>("recentCall");
    b.method<&Cell::setRecentCall>("setRecentCall:");
    b.ivar<&Cell::m_callTableView>("_callTableView");
}

RefPtr<NSObject> TLVelmoraTableViewCell::initWithStyleReuseIdentifier(
    NSInteger style, NSObject* reuseIdentifier)
{
    auto self = msgSendSuper<RefPtr<NSObject>>(this, _SBFVibrantTableViewCell::classObject(),
        sel_registerName("initWithStyle:reuseIdentifier:"), style, reuseIdentifier);
    if (self)
        msgSend(self, "initialize");
    return self;
}

void TLVelmoraTableViewCell::awakeFromNib()
{
    msgSendSuper(this, _SBFVibrantTableViewCell::classObject(), sel_registerName("awakeFromNib"));
    msgSend(this, "initialize");
}

void TLVelmoraTableViewCell::initialize()
{
    auto content = msgSend<RefPtr<UIView>>(this, "contentView");
    CGRect bounds = msgSend<CGRect>(content, "bounds");
    CGRect frame = CGRectMake(0, 0, bounds.size.width, bounds.size.height);
    auto view = makeView<TLVelmoraTableViewCellContentView>(frame);
    msgSend(this, "setCallTableView:", view.get());
    msgSend(content, "addSubview:", view.get());
    msgSend(this, "setBackgroundColor:", UIColor::clearColor(nullptr).get());
    msgSend(view, "setAutoresizingMask:",
        NSUInteger(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin
            | UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin
            | UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight));
    auto selected = makeView(frame);
    msgSend(selected, "setBackgroundColor:", UIColor::create(1, 1, 1, 0.29).get());
    msgSend(this, "setSelectedBackgroundView:", selected.get());
}

void TLVelmoraTableViewCell::setCallTableView(NSObject* view)
{
    m_callTableView = dynamic_cast<TLVelmoraTableViewCellContentView*>(view);
}

RefPtr<CHRecentCall> TLVelmoraTableViewCell::recentCall() const
{
    return msgSend<RefPtr<CHRecentCall>>(m_callTableView, "entry");
}

void TLVelmoraTableViewCell::setRecentCall(NSObject* call)
{
    msgSend(m_callTableView, "setEntry:", call);
    msgSend(this, "setNeedsLayout");
}

void TLVelmoraTableViewCell::setNeedsDisplay()
{
    msgSendSuper(this, _SBFVibrantTableViewCell::classObject(), sel_registerName("setNeedsDisplay"));
    msgSend(m_callTableView, "setNeedsDisplay");
}

void TLVelmoraTableViewCell::setEditingAnimated(bool editing, bool animated)
{
    msgSendSuper(this, _SBFVibrantTableViewCell::classObject(), sel_registerName("setEditing:animated:"),
        editing, animated);
    msgSend(m_callTableView, "setNeedsDisplay");
}

void TLVelmoraTableViewCell::layoutSubviews()
{
    msgSendSuper(this, _SBFVibrantTableViewCell::classObject(), sel_registerName("layoutSubviews"));
    bool editing = msgSend<bool>(this, "isEditing");
    msgSend(this, "setSeparatorInset:", UIEdgeInsetsMake(0, editing ? 68 : 34, 0, 0));
}
