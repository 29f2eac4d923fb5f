#include "UIButton.h"

#include <runtime/MainThread.h>

#include <foundation/NSString.h>

VM_DEFINE_CLASS(UIButton)

void UIButton::registerClass(rt::ClassBuilder<UIButton>& b)
{
    b.classMethod<&UIButton::buttonWithType>("buttonWithType:");
    b.method<&UIButton::initWithFrame>("initWithFrame:");
    b.method<&UIButton::buttonType>("buttonType");
    b.method<&UIButton::setTitleForState>("setTitle:forState:");
    b.method<&UIButton::titleForState>("titleForState:");
    b.method<&UIButton::setTitleColorForState>("setTitleColor:forState:");
    b.method<&UIButton::titleColorForState>("titleColorForState:");
    b.method<&UIButton::currentTitle>("currentTitle");
    b.method<&UIButton::currentTitleColor>("currentTitleColor");
    b.method<&UIButton::titleLabel>("titleLabel");
    b.method<&UIButton::setEnabled>("setEnabled:");
    b.method<&UIButton::setSelected>("setSelected:");
    b.method<&UIButton::setHighlighted>("setHighlighted:");
    b.method<&UIButton::layoutSubviews>("layoutSubviews");
    b.method<&UIButton::description>("description");
}

RefPtr<UIButton> UIButton::buttonWithType(Class cls, NSInteger type)
{
    // Allocated and initialised by message on the class asked for, so a subclass gets an instance
    // of its own kind; a null class means a plain button. The result is null if the initialiser
    // returns none.
    auto allocated = msgSend<RefPtr<NSObject>>(cls ? cls : classObject(), "alloc"_sel);
    auto button
        = dynamicDowncast<UIButton>(msgSend<RefPtr<NSObject>>(allocated, "initWithFrame:"_sel, CGRectZero));
    if (button)
        button->m_type = type;
    return button;
}

RefPtr<NSObject> UIButton::initWithFrame(CGRect frame)
{
    auto self = msgSendSuper<RefPtr<NSObject>>(this, UIControl::classObject(), "initWithFrame:"_sel, frame);
    if (!self)
        return nullptr;
    setOpaque(false);
    // Made from the bounds rather than the frame, as a subview is placed in the button's own
    // coordinates.
    m_titleLabel = makeView<UILabel>(bounds());
    msgSend(m_titleLabel, "setFont:"_sel, UIFont::systemFont(15).get());
    msgSend(m_titleLabel, "setTextAlignment:"_sel, NSInteger(NSTextAlignmentCenter));
    msgSend(m_titleLabel, "setBackgroundColor:"_sel, UIColor::clearColor(nullptr).get());
    m_titleLabel->setOpaque(false);
    addSubview(m_titleLabel.get());
    // The normal state's colour is the fallback for the others, so a new button has white titles
    // in every state until a colour is set.
    m_titleColors[UIControlStateNormal] = UIColor::whiteColor(nullptr);
    updateTitle();
    return self;
}

void UIButton::setTitleForState(NSObject* title, NSUInteger state)
{
    rt::assertIsMainThread();
    if (auto* string = dynamicDowncast<NSString>(title))
        m_titles[state] = string;
    else
        m_titles.erase(state);
    updateTitle();
}

RefPtr<NSString> UIButton::titleForState(NSUInteger state) const
{
    // The whole state value is the key. A value that combines flags matches only an entry set for
    // that same combination, and otherwise goes straight to the normal one.
    auto found = m_titles.find(state);
    if (found == m_titles.end())
        found = m_titles.find(UIControlStateNormal);
    return found == m_titles.end() ? nullptr : found->second;
}

void UIButton::setTitleColorForState(NSObject* color, NSUInteger state)
{
    if (auto* value = dynamicDowncast<UIColor>(color))
        m_titleColors[state] = value;
    else
        m_titleColors.erase(state);
    updateTitle();
}

RefPtr<UIColor> UIButton::titleColorForState(NSUInteger state) const
{
    auto found = m_titleColors.find(state);
    if (found == m_titleColors.end())
        found = m_titleColors.find(UIControlStateNormal);
    return found == m_titleColors.end() ? nullptr : found->second;
}

void UIButton::setEnabled(bool enabled)
{
    // The superclass goes first, so that state() already gives the new state when the title is
    // chosen. The selected and highlighted setters keep the same order.
    msgSendSuper(this, UIControl::classObject(), "setEnabled:"_sel, enabled);
    updateTitle();
}

void UIButton::setSelected(bool selected)
{
    msgSendSuper(this, UIControl::classObject(), "setSelected:"_sel, selected);
    updateTitle();
}

void UIButton::setHighlighted(bool highlighted)
{
    msgSendSuper(this, UIControl::classObject(), "setHighlighted:"_sel, highlighted);
    updateTitle();
}

void UIButton::updateTitle()
{
    // Setters may run before the label exists. What they store is kept, and initWithFrame: brings
    // the label up to date at its end.
    if (!m_titleLabel)
        return;
    msgSend(m_titleLabel, "setText:"_sel, currentTitle().get());
    msgSend(m_titleLabel, "setTextColor:"_sel, currentTitleColor().get());
}

void UIButton::layoutSubviews()
{
    msgSendSuper(this, UIControl::classObject(), "layoutSubviews"_sel);
    // Set again at each layout, so the label follows the button's size and the centred title stays
    // in the middle.
    msgSend(m_titleLabel, "setFrame:"_sel, bounds());
}

RefPtr<NSString> UIButton::description() const
{
    std::string text = std::string("<") + object_getClassName(this) + describedProperties();
    // The title is that of the current state, with the normal one as fallback, and is left out
    // when there is neither.
    if (auto title = currentTitle())
        text += "; title = '" + title->utf8() + "'";
    return NSString::create(text + ">");
}
