/*
 * Keeps a row's state and turns it into a subview arrangement. The state changes defined here
 * store a value and request a layout; layoutSubviews then derives frames and subviews from those
 * fields in one pass, so setters can come in any order. The accessory, editing control and Delete
 * button are made when first needed and kept for later use. Their taps come back to the cell as
 * actions, and the cell passes them to the table found among its superviews.
 */
#include "UITableViewCell.h"

#include <foundation/NSString.h>
#include <runtime/MainThread.h>

#include <foundation/NSBundle.h>

#include "UIButton.h"
#include "UIColor.h"
#include "UITableView.h"
#include "UITableViewCellAccessoryView.h"
#include "UITableViewCellEditingControl.h"

VM_DEFINE_CLASS(UITableViewCell)

void UITableViewCell::registerClass(rt::ClassBuilder<UITableViewCell>& b)
{
    b.method<&UITableViewCell::initWithFrame>("initWithFrame:");
    b.method<&UITableViewCell::initWithStyleReuseIdentifier>("initWithStyle:reuseIdentifier:");
    b.method<&UITableViewCell::awakeFromNib>("awakeFromNib");
    b.method<&UITableViewCell::prepareForReuse>("prepareForReuse");
    b.method<&UITableViewCell::contentView>("contentView");
    b.method<&UITableViewCell::reuseIdentifier>("reuseIdentifier");
    b.method<&UITableViewCell::accessoryType>("accessoryType");
    b.method<&UITableViewCell::setAccessoryType>("setAccessoryType:");
    b.method<&UITableViewCell::editingAccessoryType>("editingAccessoryType");
    b.method<&UITableViewCell::setEditingAccessoryType>("setEditingAccessoryType:");
    b.method<&UITableViewCell::selectionStyle>("selectionStyle");
    b.method<&UITableViewCell::setSelectionStyle>("setSelectionStyle:");
    b.method<&UITableViewCell::selectedBackgroundView>("selectedBackgroundView");
    b.method<&UITableViewCell::setSelectedBackgroundView>("setSelectedBackgroundView:");
    b.method<&UITableViewCell::separatorInset>("separatorInset");
    b.method<&UITableViewCell::setSeparatorInset>("setSeparatorInset:");
    b.method<&UITableViewCell::isEditing>("isEditing");
    b.method<&UITableViewCell::setEditing>("setEditing:");
    b.method<&UITableViewCell::setEditingAnimated>("setEditing:animated:");
    b.method<&UITableViewCell::isSelected>("isSelected");
    b.method<&UITableViewCell::setSelected>("setSelected:");
    b.method<&UITableViewCell::setSelectedAnimated>("setSelected:animated:");
    b.method<&UITableViewCell::isHighlighted>("isHighlighted");
    b.method<&UITableViewCell::setHighlighted>("setHighlighted:");
    b.method<&UITableViewCell::setHighlightedAnimated>("setHighlighted:animated:");
    b.method<&UITableViewCell::layoutSubviews>("layoutSubviews");
    b.method<&UITableViewCell::description>("description");
    // The three underscored selectors are the actions that the cell's own controls send. They must
    // match the names given to addTarget:action:forControlEvents: in layoutSubviews and
    // deleteConfirmationButton, or a tap would find no method.
    b.method<&UITableViewCell::accessoryButtonTapped>("_accessoryButtonTapped:");
    b.method<&UITableViewCell::editingControlTapped>("_editingControlTapped:");
    b.method<&UITableViewCell::deleteConfirmationButtonTapped>("_deleteConfirmationButtonTapped:");
}

namespace {

// Room for the table's editing control at the left of an editing row.
constexpr CGFloat editingControlWidth = 38;
constexpr CGSize defaultCellSize {320, 44};

} // namespace

// Goes through the style initializer as a message, so a subclass that overrides it still runs its
// setup. The frame is applied afterwards because that initializer starts from the default size.
RefPtr<NSObject> UITableViewCell::initWithFrame(CGRect frame)
{
    rt::assertIsMainThread();
    auto self = msgSend<RefPtr<NSObject>>(
        this, "initWithStyle:reuseIdentifier:"_sel, NSInteger(UITableViewCellStyleDefault), nullptr);
    if (self)
        msgSend(self, "setFrame:"_sel, frame);
    return self;
}

// The common initializer, which initWithFrame also ends in. It names UIView as the class to call,
// since sending initWithFrame: to the cell itself would lead back here without end.
RefPtr<NSObject> UITableViewCell::initWithStyleReuseIdentifier(NSInteger style, NSObject* reuseIdentifier)
{
    rt::assertIsMainThread();
    auto self = msgSendSuper<RefPtr<NSObject>>(
        this, UIView::classObject(), "initWithFrame:"_sel, CGRect {{0, 0}, defaultCellSize});
    if (!self)
        return nullptr;
    m_style = style;
    // A nil or non-string identifier leaves the field null, and description then omits it.
    m_reuseIdentifier = dynamicDowncast<NSString>(reuseIdentifier);
    m_contentView = makeView<UIView>(bounds());
    // The content view is clear and not opaque so that the cell's white background, or the
    // selected background placed behind it, shows through.
    m_contentView->setBackgroundColor(UIColor::clearColor(nullptr).get());
    m_contentView->setOpaque(false);
    addSubview(m_contentView.get());
    setBackgroundColor(UIColor::whiteColor(nullptr).get());
    return self;
}

void UITableViewCell::awakeFromNib()
{
}

// Only checks the thread. Accessory type, selection and editing state carry over into the next use
// unless a subclass or the caller resets them.
void UITableViewCell::prepareForReuse()
{
    rt::assertIsMainThread();
}

void UITableViewCell::setAccessoryType(NSInteger type)
{
    rt::assertIsMainThread();
    m_accessoryType = type;
    setNeedsLayout();
}

void UITableViewCell::setEditingAccessoryType(NSInteger type)
{
    rt::assertIsMainThread();
    m_editingAccessoryType = type;
    setNeedsLayout();
}

// The old view is taken out here because layout only handles the current one and would leave the
// old one on screen. Nil, or an object that is not a view, clears the background.
void UITableViewCell::setSelectedBackgroundView(NSObject* view)
{
    rt::assertIsMainThread();
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = dynamicDowncast<UIView>(view);
    setNeedsLayout();
}

// Forwards as a message to the animated form, so a subclass overriding only setEditing:animated:
// sees both calls. setSelected and setHighlighted work the same way.
void UITableViewCell::setEditing(bool editing)
{
    rt::assertIsMainThread();
    msgSend(this, "setEditing:animated:"_sel, editing, false);
}

void UITableViewCell::setEditingAnimated(bool editing, bool)
{
    m_editing = editing;
    setNeedsLayout();
}

void UITableViewCell::setSelected(bool selected)
{
    rt::assertIsMainThread();
    msgSend(this, "setSelected:animated:"_sel, selected, false);
}

void UITableViewCell::setSelectedAnimated(bool selected, bool)
{
    m_selected = selected;
    setNeedsLayout();
}

void UITableViewCell::setHighlighted(bool highlighted)
{
    rt::assertIsMainThread();
    msgSend(this, "setHighlighted:animated:"_sel, highlighted, false);
}

void UITableViewCell::setHighlightedAnimated(bool highlighted, bool)
{
    m_highlighted = highlighted;
    setNeedsLayout();
}

void UITableViewCell::setTableEditingStyle(NSInteger style)
{
    m_tableEditingStyle = style;
    setNeedsLayout();
}

// Layout takes this width from the content view. None and unknown types give 0, which layout reads
// as no accessory.
CGFloat UITableViewCell::accessoryWidth(NSInteger type)
{
    switch (type) {
    case UITableViewCellAccessoryDisclosureIndicator:
        return 33;
    case UITableViewCellAccessoryDetailDisclosureButton:
        return 67;
    case UITableViewCellAccessoryCheckmark:
        return 39;
    case UITableViewCellAccessoryDetailButton:
        return 48;
    default:
        return 0;
    }
}

void UITableViewCell::layoutSubviews()
{
    rt::assertIsMainThread();
    msgSendSuper(this, UIView::classObject(), "layoutSubviews"_sel);
    CGRect bounds = this->bounds();
    // The shift depends on editing alone, so an editing row whose table style is 0 is indented
    // too, though it shows no control.
    CGFloat left = m_editing ? editingControlWidth : 0;
    NSInteger accessory = m_editing ? m_editingAccessoryType : m_accessoryType;
    CGFloat right = accessoryWidth(accessory);
    // In a 320 point row with a disclosure indicator, content is 287 wide at x 0; when editing
    // with the same accessory it is 249 wide at x 38. The lower bound of 0 keeps a very narrow row
    // from getting a negative width.
    CGRect content {{left, 0}, {std::max(0.0, bounds.size.width - left - right), bounds.size.height}};
    msgSend(m_contentView, "setFrame:"_sel, content);

    if (m_showingDeleteConfirmation) {
        // The content slides left and keeps its width: 287 points at x 0 move to x -82 and end at
        // 205, while the button covers 238 to 320. Clearing the accessory room makes the branch
        // below remove the accessory view.
        content.origin.x -= deleteConfirmationWidth;
        right = 0;
        msgSend(m_contentView, "setFrame:"_sel, content);
    }

    if (right > 0) {
        // Created once and kept after removal, so the action is registered a single time however
        // often the accessory comes and goes.
        if (!m_accessoryView) {
            m_accessoryView = makeView<UITableViewCellAccessoryView>();
            msgSend(m_accessoryView, "addTarget:action:forControlEvents:"_sel, static_cast<NSObject*>(this),
                "_accessoryButtonTapped:"_sel, NSUInteger(UIControlEventTouchUpInside));
        }
        static_cast<UITableViewCellAccessoryView*>(m_accessoryView.get())->setAccessoryType(accessory);
        if (m_accessoryView->superview() != this)
            addSubview(m_accessoryView.get());
        msgSend(m_accessoryView, "setFrame:"_sel,
            CGRectMake(bounds.size.width - right, 0, right, bounds.size.height));
    } else if (m_accessoryView)
        m_accessoryView->removeFromSuperview();

    if (m_editing && m_tableEditingStyle) {
        if (!m_editingControl) {
            m_editingControl = makeView<UITableViewCellEditingControl>();
            msgSend(m_editingControl, "addTarget:action:forControlEvents:"_sel, static_cast<NSObject*>(this),
                "_editingControlTapped:"_sel, NSUInteger(UIControlEventTouchUpInside));
        }
        auto* control = static_cast<UITableViewCellEditingControl*>(m_editingControl.get());
        control->setInserting(m_tableEditingStyle == 2);
        control->setConfirming(m_showingDeleteConfirmation);
        addSubview(m_editingControl.get());
        msgSend(m_editingControl, "setFrame:"_sel, CGRectMake(0, 0, editingControlWidth, bounds.size.height));
    } else if (m_editingControl)
        m_editingControl->removeFromSuperview();

    if (m_showingDeleteConfirmation) {
        // This call must come first: it creates the button and fills m_deleteButton, which the
        // next line uses.
        addSubview(deleteConfirmationButton().get());
        msgSend(m_deleteButton, "setFrame:"_sel,
            CGRectMake(
                bounds.size.width - deleteConfirmationWidth, 0, deleteConfirmationWidth, bounds.size.height));
    } else if (m_deleteButton)
        m_deleteButton->removeFromSuperview();

    // Either state is enough, so the background appears while a finger rests on the row as well as
    // after selection. Selection style none suppresses both.
    bool showsSelection
        = (m_selected || m_highlighted) && m_selectionStyle != UITableViewCellSelectionStyleNone;
    if (m_selectedBackgroundView && showsSelection) {
        // Index 0 puts it behind the content view. Its frame is the full bounds, so it also covers
        // the areas under the accessory and the editing control.
        insertSubviewAtIndex(m_selectedBackgroundView.get(), 0);
        msgSend(m_selectedBackgroundView, "setFrame:"_sel, bounds);
    } else if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
}

// Climbs the whole superview chain, so the table need not be the direct parent. Returns null for a
// cell outside a table, and the tap handlers then do nothing.
UITableView* UITableViewCell::table() const
{
    for (UIView* view = superview().get(); view; view = view->superview().get()) {
        if (auto* table = dynamicDowncast<UITableView>(view))
            return table;
    }
    return nullptr;
}

// An unchanged value returns early and causes no layout.
void UITableViewCell::setShowingDeleteConfirmation(bool showing)
{
    if (showing == m_showingDeleteConfirmation)
        return;
    m_showingDeleteConfirmation = showing;
    setNeedsLayout();
}

// UIKit's word, white on the platform's red.
RefPtr<UIView> UITableViewCell::deleteConfirmationButton() const
{
    // Built on first request, which may come from a caller before the row ever shows it. The
    // method is const, hence the casts to store the button and to pass the cell as target.
    if (m_deleteButton)
        return m_deleteButton;
    auto button = UIButton::buttonWithType(nullptr, UIButtonTypeCustom);
    auto word = NSString::create("Delete");
    auto bundle = NSBundle::bundleWithIdentifier(nullptr, NSString::create("com.apple.UIKit").get());
    // The word is both the key and the fallback value, so a missing translation gives "Delete"; a
    // missing bundle gives the same through the null check below.
    auto title = bundle ? bundle->localizedStringForKey(word.get(), word.get(), nullptr) : nullptr;
    button->setTitleForState((title ? title : RefPtr<NSString>(word)).get(), UIControlStateNormal);
    button->setTitleColorForState(UIColor::whiteColor(nullptr).get(), UIControlStateNormal);
    button->setBackgroundColor(UIColor::create(1, 0.23, 0.19, 1).get());
    msgSend(button, "addTarget:action:forControlEvents:"_sel,
        static_cast<NSObject*>(const_cast<UITableViewCell*>(this)), "_deleteConfirmationButtonTapped:"_sel,
        NSUInteger(UIControlEventTouchUpInside));
    const_cast<UITableViewCell*>(this)->m_deleteButton = button;
    return button;
}

void UITableViewCell::accessoryButtonTapped(NSObject*)
{
    if (auto* table = this->table())
        table->cellAccessoryButtonTapped(this);
}

void UITableViewCell::editingControlTapped(NSObject*)
{
    if (auto* table = this->table())
        table->cellEditingControlTapped(this);
}

void UITableViewCell::deleteConfirmationButtonTapped(NSObject*)
{
    if (auto* table = this->table())
        table->cellDeleteConfirmationButtonTapped(this);
}

// A cell with identifier "row" in editing state ends in "; reuseIdentifier = row; editing = YES>".
RefPtr<NSString> UITableViewCell::description() const
{
    std::string text = std::string("<") + object_getClassName(this) + describedProperties();
    if (m_reuseIdentifier)
        text += "; reuseIdentifier = " + m_reuseIdentifier->utf8();
    if (m_editing)
        text += "; editing = YES";
    return NSString::create(text + ">");
}
