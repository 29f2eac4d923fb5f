/*
 * Initializes as an ordinary table cell does, then makes its background clear.
 */
#include "_SBFVibrantTableViewCell.h"

#include <uikit/UIColor.h>

VM_DEFINE_CLASS(_SBFVibrantTableViewCell)

void _SBFVibrantTableViewCell::registerClass(rt::ClassBuilder<_SBFVibrantTableViewCell>& b)
{
    b.method<&_SBFVibrantTableViewCell::initWithStyleReuseIdentifier>("initWithStyle:reuseIdentifier:");
}

RefPtr<NSObject> _SBFVibrantTableViewCell::initWithStyleReuseIdentifier(
    NSInteger style, NSObject* reuseIdentifier)
{
    auto self = msgSendSuper<RefPtr<NSObject>>(
        this, UITableViewCell::classObject(), "initWithStyle:reuseIdentifier:"_sel, style, reuseIdentifier);
    // Set after the superclass's initializer, so a background given there does not replace it; a
    // null result is passed on untouched.
    if (self)
        msgSend(self, "setBackgroundColor:"_sel, UIColor::clearColor(nullptr).get());
    return self;
}
