/*
 * Wraps one self-drawing view in a table cell. Creation in code and loading from a nib both lead
 * to initialize, which builds that view and the selection background. After that the cell keeps no
 * record of its own: it hands the record and redraw requests to the view, and its layout pass only
 * sets the separator.
 */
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
        "initWithStyle:reuseIdentifier:"_sel, style, reuseIdentifier);
    // Sent to the object the superclass returned, after it has set up the content view that
    // initialize needs.
    if (self)
        msgSend(self, "initialize"_sel);
    return self;
}

void TLVelmoraTableViewCell::awakeFromNib()
{
    msgSendSuper(this, _SBFVibrantTableViewCell::classObject(), "awakeFromNib"_sel);
    msgSend(this, "initialize"_sel);
}

// Meant to run once per cell: a second run would add another drawing view beside the first.
void TLVelmoraTableViewCell::initialize()
{
    auto content = msgSend<RefPtr<UIView>>(this, "contentView"_sel);
    CGRect bounds = msgSend<CGRect>(content, "bounds"_sel);
    // Takes only the size of the bounds, so the view starts at the content view's origin.
    CGRect frame = CGRectMake(0, 0, bounds.size.width, bounds.size.height);
    auto view = makeView<TLVelmoraTableViewCellContentView>(frame);
    msgSend(this, "setCallTableView:"_sel, view.get());
    msgSend(content, "addSubview:"_sel, view.get());
    msgSend(this, "setBackgroundColor:"_sel, UIColor::clearColor(nullptr).get());
    // Keeps the view sized with the content view, since its drawing places the image, time and
    // label by its current height.
    msgSend(view, "setAutoresizingMask:"_sel,
        NSUInteger(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin
            | UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin
            | UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight));
    // White at 29 percent opacity, shown by the table while the row is selected.
    auto selected = makeView(frame);
    msgSend(selected, "setBackgroundColor:"_sel, UIColor::create(1, 1, 1, 0.29).get());
    msgSend(this, "setSelectedBackgroundView:"_sel, selected.get());
}

void TLVelmoraTableViewCell::setCallTableView(NSObject* view)
{
    // An object of another class clears the pointer instead of being stored.
    m_callTableView = dynamic_cast<TLVelmoraTableViewCellContentView*>(view);
}

// The view holds the record weakly, so this is nil once the record is gone.
RefPtr<CHRecentCall> TLVelmoraTableViewCell::recentCall() const
{
    return msgSend<RefPtr<CHRecentCall>>(m_callTableView, "entry"_sel);
}

void TLVelmoraTableViewCell::setRecentCall(NSObject* call)
{
    msgSend(m_callTableView, "setEntry:"_sel, call);
    // The view asks for its own redraw; this adds a layout pass, which sets the separator again.
    msgSend(this, "setNeedsLayout"_sel);
}

void TLVelmoraTableViewCell::setNeedsDisplay()
{
    msgSendSuper(this, _SBFVibrantTableViewCell::classObject(), "setNeedsDisplay"_sel);
    // Invalidating the cell doesn't redraw its subviews, and the row's content is drawn in one.
    msgSend(m_callTableView, "setNeedsDisplay"_sel);
}

void TLVelmoraTableViewCell::setEditingAnimated(bool editing, bool animated)
{
    msgSendSuper(
        this, _SBFVibrantTableViewCell::classObject(), "setEditing:animated:"_sel, editing, animated);
    msgSend(m_callTableView, "setNeedsDisplay"_sel);
}

void TLVelmoraTableViewCell::layoutSubviews()
{
    msgSendSuper(this, _SBFVibrantTableViewCell::classObject(), "layoutSubviews"_sel);
    bool editing = msgSend<bool>(this, "isEditing"_sel);
    // 34 is also where the view starts the name and label, so the line begins under the text.
    // Editing doubles it to 68.
    msgSend(this, "setSeparatorInset:"_sel, UIEdgeInsetsMake(0, editing ? 68 : 34, 0, 0));
}
