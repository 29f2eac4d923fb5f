/*
 * Builds the row once and then refills it for each item. initWithFrame: makes the two labels and
 * one button per transport; setItem changes only their text, colours and visibility, and
 * layoutSubviews places them. A button's tag carries its transport from creation to the press,
 * where it is combined with the item last set to choose the URL. The labels are used without a
 * null check, so initWithFrame: has to run before setItem or a layout.
 */
#include "ABPropertySimpleTransportCell.h"

#include <foundation/NSString.h>
#include <foundation/NSURL.h>

#include "ABPropertyAction.h"
#include "ABPropertyURLs.h"

VM_DEFINE_CLASS(ABPropertySimpleTransportCell)

void ABPropertySimpleTransportCell::registerClass(rt::ClassBuilder<ABPropertySimpleTransportCell>& b)
{
    b.method<&ABPropertySimpleTransportCell::initWithFrame>("initWithFrame:");
    b.method<&ABPropertySimpleTransportCell::delegate>("delegate");
    b.method<&ABPropertySimpleTransportCell::setDelegate>("setDelegate:");
    b.method<&ABPropertySimpleTransportCell::transportButtonClicked>("transportButtonClicked:");
    b.method<&ABPropertySimpleTransportCell::layoutSubviews>("layoutSubviews");
}

namespace {

constexpr CGFloat margin = 15;
constexpr CGFloat buttonSize = 30;

RefPtr<UIColor> tint()
{
    return UIColor::create(0, 0.48, 1, 1);
}

// FaceTimeAudio has no case of its own and takes the default's telephone, as would a transport
// added to the enum without a case here.
const char* transportTitle(NSInteger transport)
{
    switch (transport) {
    case ABPropertySimpleTransportCell::Message:
        return "\xE2\x9C\x89"; // an envelope
    case ABPropertySimpleTransportCell::FaceTimeVideo:
        return "\xE2\x96\xB6"; // a camera's play mark
    default:
        return "\xE2\x98\x8E"; // a telephone
    }
}

} // namespace

RefPtr<NSObject> ABPropertySimpleTransportCell::initWithFrame(CGRect frame)
{
    msgSendSuper<RefPtr<NSObject>>(this, UIView::classObject(), "initWithFrame:"_sel, frame);
    setBackgroundColor(UIColor::whiteColor(nullptr).get());
    m_label = makeView<UILabel>();
    m_label->setFont(UIFont::systemFont(13).get());
    m_label->setTextColor(UIColor::create(0.33, 0.33, 0.35, 1).get());
    m_value = makeView<UILabel>();
    m_value->setFont(UIFont::systemFont(17).get());
    addSubview(m_label.get());
    addSubview(m_value.get());
    // This order becomes the order of m_buttons, and so the order from left to right in
    // layoutSubviews.
    for (NSInteger transport : {Message, FaceTimeVideo, FaceTimeAudio}) {
        auto button = UIButton::buttonWithType(nullptr, UIButtonTypeCustom);
        // Both button() and transportButtonClicked read this back. The transports start at 1, so a
        // view left with UIKit's default tag of 0 matches none of them.
        button->setTag(transport);
        button->setTitleForState(NSString::create(transportTitle(transport)).get(), UIControlStateNormal);
        button->setTitleColorForState(tint().get(), UIControlStateNormal);
        // The selector has to be spelled as in registerClass, since the press arrives as a message
        // and not as a direct C++ call.
        button->addTargetActionForControlEvents(
            this, "transportButtonClicked:"_sel, UIControlEventTouchUpInside);
        addSubview(button.get());
        m_buttons.push_back(button);
    }
    return this;
}

void ABPropertySimpleTransportCell::setItem(ABPropertyGroupItem* item, bool highlighted, bool important)
{
    m_item = item;
    m_label->setText(item ? item->displayLabel().get() : nullptr);
    m_value->setText(item ? item->displayValue().get() : nullptr);
    // Important wins over highlighted for the colour, while the font below follows highlighted
    // alone: an item that is both is bold and red.
    m_value->setTextColor(important ? UIColor::create(1, 0.23, 0.19, 1).get()
            : highlighted           ? tint().get()
                                    : UIColor::blackColor(nullptr).get());
    m_value->setFont((highlighted ? UIFont::boldSystemFont(17) : UIFont::systemFont(17)).get());
    // Only numbers and addresses have transports.
    bool transports
        = item && (item->property() == kABPersonPhoneProperty || item->property() == kABPersonEmailProperty);
    for (auto& button : m_buttons)
        button->setHidden(!transports);
    setNeedsLayout();
}

// Searches by tag, so the order of m_buttons does not matter; null until initWithFrame: has filled
// it.
RefPtr<UIButton> ABPropertySimpleTransportCell::button(Transport transport) const
{
    for (auto& button : m_buttons) {
        if (button->tag() == transport)
            return button;
    }
    return nullptr;
}

void ABPropertySimpleTransportCell::transportButtonClicked(NSObject* sender)
{
    auto* button = dynamicDowncast<UIView>(sender);
    if (!button || !m_item)
        return;
    RefPtr<NSURL> url;
    switch (button->tag()) {
    case Message:
        url = addressbookui::messageURL(m_item.get());
        break;
    case FaceTimeVideo:
    case FaceTimeAudio:
        // The shared case tells the two calls apart by the tag: 3 asks for audio only, 2 for
        // video.
        url = addressbookui::faceTimeURL(m_item.get(), button->tag() == FaceTimeAudio);
        break;
    default:
        return;
    }
    addressbookui::openURL(url.get());
}

void ABPropertySimpleTransportCell::layoutSubviews()
{
    CGRect bounds = this->bounds();
    // Hidden buttons count too, so the text width is the same for a birthday as for a number.
    // Three buttons take 38 * 3 = 114; in a row 320 wide the text gets 320 - 30 - 114 = 176. Below
    // a width of 144 the text width stops at 0 instead of going negative.
    CGFloat buttonsWidth = (buttonSize + 8) * CGFloat(m_buttons.size());
    CGFloat textWidth = std::max<CGFloat>(0, bounds.size.width - 2 * margin - buttonsWidth);
    m_label->setFrame(CGRectMake(margin, 8, textWidth, 16));
    m_value->setFrame(CGRectMake(margin, 26, textWidth, 22));
    // buttonsWidth includes a gap after the last button, and the 8 takes it off again: in a row
    // 320 wide the buttons start at 199, 237 and 275, and the last ends at 305, exactly the margin
    // from the edge.
    CGFloat x = bounds.size.width - margin - buttonsWidth + 8;
    for (auto& button : m_buttons) {
        button->setFrame(CGRectMake(x, (bounds.size.height - buttonSize) / 2, buttonSize, buttonSize));
        x += buttonSize + 8;
    }
}
