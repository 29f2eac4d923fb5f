/*
 * A passcode keypad that collects digits and reports to a delegate. initWithFrame builds one dot
 * per expected digit and ten keys, and layoutSubviews places them. A key press appends to
 * m_entered, redraws the dots and, once they are all filled, tells the delegate, which reads the
 * passcode back from the view. Further presses are ignored until the entry is cleared by a reset
 * or a cancel.
 */
#include "SBUIPasscodeLockView.h"

#include <runtime/MainThread.h>

#include <foundation/NSString.h>
#include <system/DeviceDescription.h>
#include <uikit/UIColor.h>
#include <uikit/UIFont.h>

#include <algorithm>
#include <cctype>

VM_DEFINE_CLASS(SBUIPasscodeLockView)

void SBUIPasscodeLockView::registerClass(rt::ClassBuilder<SBUIPasscodeLockView>& b)
{
    using C = SBUIPasscodeLockView;
    b.method<&C::initWithFrame>("initWithFrame:");
    b.method<&C::delegate>("delegate");
    b.method<&C::setDelegate>("setDelegate:");
    b.method<&C::passcode>("passcode");
    b.method<&C::resetForFailedPasscode>("resetForFailedPasscode");
    b.method<&C::keyPressed>("_keyPressed:");
    b.method<&C::cancelButtonPressed>("_cancelButtonPressed:");
    b.method<&C::layoutSubviews>("layoutSubviews");
    // For the simulator, which reaches SpringBoard by name only.
    b.method<&C::keyForDigit>("_keyForDigit:");
    b.method<&C::cancelButton>("_cancelButton");
    b.method<&C::enteredDigits>("_enteredDigits");
}

namespace {

// Indexed by digit; 0 and 1 carry no letters.
const char* const keyLetters[10] = {"", "", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};

constexpr NSUInteger simplePasscodeLength = 4;
constexpr CGFloat dotDiameter = 13;
constexpr CGFloat dotSpacing = 26;
constexpr CGFloat largestKey = 75;
// Must stay outside 0 to 9, the tags of the keys themselves: viewWithTag looks at the key first
// and would otherwise return it instead of its letters.
constexpr NSInteger lettersTag = 100;

// Only a passcode of digits is entered on the keypad.
NSUInteger passcodeLengthOfDevice()
{
    const std::string& passcode = device::current().passcode;
    // A five-digit passcode gives 5 dots, while an empty one or one with a letter gives 4. The
    // result is therefore never 0, which the layout relies on. The unsigned char parameter keeps
    // isdigit defined for bytes above 127.
    bool digits = !passcode.empty()
        && std::all_of(passcode.begin(), passcode.end(), [](unsigned char c) { return std::isdigit(c); });
    return digits ? passcode.size() : simplePasscodeLength;
}

RefPtr<UILabel> makeLabel(const char* text, RefPtr<UIFont> font)
{
    auto label = makeView<UILabel>();
    msgSend(label, "setText:"_sel, NSString::create(text).get());
    msgSend(label, "setFont:"_sel, font.get());
    msgSend(label, "setTextColor:"_sel, UIColor::whiteColor(nullptr).get());
    msgSend(label, "setBackgroundColor:"_sel, UIColor::clearColor(nullptr).get());
    msgSend(label, "setTextAlignment:"_sel, NSInteger(NSTextAlignmentCenter));
    label->setOpaque(false);
    return label;
}

RefPtr<UIButton> makeTextButton(const char* title)
{
    auto button = UIButton::buttonWithType(nullptr, UIButtonTypeCustom);
    button->setTitleForState(NSString::create(title).get(), UIControlStateNormal);
    button->setTitleColorForState(UIColor::whiteColor(nullptr).get(), UIControlStateNormal);
    msgSend(button->titleLabel(), "setFont:"_sel, UIFont::systemFont(16).get());
    return button;
}

// Draws both the entry dots and the keys' outlines: the border is the same in either state, and
// only the background tells filled from empty.
void setRing(UIView* view, bool filled)
{
    auto white = UIColor::whiteColor(nullptr);
    msgSend(view, "setBackgroundColor:"_sel, (filled ? white : UIColor::clearColor(nullptr)).get());
    auto layer = msgSend<RefPtr<NSObject>>(view, "layer"_sel);
    msgSend(layer, "setBorderWidth:"_sel, CGFloat(1));
    msgSend(layer, "setBorderColor:"_sel, white->CGColor());
}

} // namespace

RefPtr<NSObject> SBUIPasscodeLockView::initWithFrame(CGRect frame)
{
    auto self = msgSendSuper<RefPtr<NSObject>>(this, UIView::classObject(), "initWithFrame:"_sel, frame);
    if (!self)
        return nullptr;
    setOpaque(false);
    m_titleLabel = makeLabel("Enter Passcode", UIFont::systemFont(18));
    addSubview(m_titleLabel.get());
    // The number of dots made here is from then on the length of an entry; keyPressed compares
    // with it and does not ask the device again.
    for (NSUInteger i = 0; i < passcodeLengthOfDevice(); ++i) {
        auto dot = makeView(CGRectMake(0, 0, dotDiameter, dotDiameter));
        dot->setCornerRadius(dotDiameter / 2);
        dot->setOpaque(false);
        m_dots.push_back(dot);
        addSubview(dot.get());
    }
    for (NSInteger digit = 0; digit <= 9; ++digit) {
        auto key = makeTextButton(std::to_string(digit).c_str());
        msgSend(key->titleLabel(), "setFont:"_sel, UIFont::named("HelveticaNeue-Light", 32).get());
        // The tag is how keyPressed learns the digit, since all ten keys share one action.
        msgSend(key, "setTag:"_sel, digit);
        key->setOpaque(false);
        auto letters = makeLabel(keyLetters[digit], UIFont::boldSystemFont(9));
        msgSend(letters, "setTag:"_sel, lettersTag);
        key->addSubview(letters.get());
        msgSend(key, "addTarget:action:forControlEvents:"_sel, static_cast<NSObject*>(this),
            "_keyPressed:"_sel, NSUInteger(UIControlEventTouchUpInside));
        // Keys are added in the order 0 to 9, so a key's index is its digit. keyForDigit and
        // layoutSubviews depend on this.
        m_keys.push_back(key);
        addSubview(key.get());
    }
    m_emergencyButton = makeTextButton("Emergency Call");
    addSubview(m_emergencyButton.get());
    m_cancelButton = makeTextButton("Cancel");
    msgSend(m_cancelButton, "addTarget:action:forControlEvents:"_sel, static_cast<NSObject*>(this),
        "_cancelButtonPressed:"_sel, NSUInteger(UIControlEventTouchUpInside));
    addSubview(m_cancelButton.get());
    // Gives the new dots their empty rings before any key is pressed.
    showEnteredDigits();
    return self;
}

void SBUIPasscodeLockView::setDelegate(NSObject* delegate)
{
    m_delegate = delegate;
}

RefPtr<NSString> SBUIPasscodeLockView::passcode() const
{
    return NSString::create(m_entered);
}

void SBUIPasscodeLockView::resetForFailedPasscode()
{
    m_entered.clear();
    showEnteredDigits();
}

RefPtr<UIButton> SBUIPasscodeLockView::keyForDigit(NSInteger digit) const
{
    // A digit outside the keys gives null instead of reading past the vector.
    return digit >= 0 && digit < NSInteger(m_keys.size()) ? m_keys[size_t(digit)] : nullptr;
}

void SBUIPasscodeLockView::keyPressed(NSObject* key)
{
    rt::assertIsMainThread();
    auto digit = msgSend<NSInteger>(key, "tag"_sel);
    // The tag comes from whatever object sent the message, so its range is checked before it
    // becomes a character. A full entry takes no more digits, so the delegate is told once for
    // each entry.
    if (digit < 0 || digit > 9 || m_entered.size() >= m_dots.size())
        return;
    m_entered += char('0' + digit);
    // Redrawn before the delegate is called, so the last dot is already filled when the answer
    // comes.
    showEnteredDigits();
    if (m_entered.size() < m_dots.size())
        return;
    // The delegate may release this view while it answers.
    RefPtr<SBUIPasscodeLockView> protect = this;
    if (auto delegate = m_delegate.get())
        msgSend(delegate, "passcodeLockViewPasscodeEntered:"_sel, static_cast<NSObject*>(this));
}

void SBUIPasscodeLockView::cancelButtonPressed(NSObject*)
{
    rt::assertIsMainThread();
    // Cleared before the delegate is told, so an entry cancelled halfway is not there when the
    // view is shown again.
    m_entered.clear();
    showEnteredDigits();
    RefPtr<SBUIPasscodeLockView> protect = this;
    if (auto delegate = m_delegate.get())
        msgSend(delegate, "passcodeLockViewCancelButtonPressed:"_sel, static_cast<NSObject*>(this));
}

void SBUIPasscodeLockView::showEnteredDigits()
{
    for (size_t i = 0; i < m_dots.size(); ++i)
        setRing(m_dots[i].get(), i < m_entered.size());
}

// Scaled to the space it has: a phone held upright shows the keypad at full
// size, a shorter screen smaller keys.
void SBUIPasscodeLockView::layoutSubviews()
{
    CGRect bounds = this->bounds();
    CGFloat width = bounds.size.width;
    CGFloat height = bounds.size.height;
    CGFloat top = 20 + height * 0.05;
    m_titleLabel->setFrame(CGRectMake(0, top, width, 24));
    // The gaps are one fewer than the dots: four dots take 26 * 3 + 13 = 91 points, which on a
    // width of 320 start at x = 114.5. There is at least one dot, so the unsigned subtraction
    // cannot wrap.
    CGFloat dotsWidth = dotSpacing * CGFloat(m_dots.size() - 1) + dotDiameter;
    CGFloat dotX = (width - dotsWidth) / 2;
    for (auto& dot : m_dots) {
        dot->setFrame(CGRectMake(dotX, top + 36, dotDiameter, dotDiameter));
        dotX += dotSpacing;
    }

    constexpr CGFloat rowGap = 0.2, columnGap = 0.33;
    CGFloat keypadTop = top + 70;
    // The lowest 50 points are kept free for the two text buttons.
    CGFloat keypadBottom = height - 50;
    // Four rows with three gaps are 4.6 keys high, and three columns with two gaps are 3.66 keys
    // wide. At 320 by 568 the height would allow about 86.9 and the width 76.5, so the limit of 75
    // wins; at 320 by 480 the height allows only about 68.7.
    CGFloat key = std::min(
        {largestKey, (keypadBottom - keypadTop) / (4 + 3 * rowGap), (width - 40) / (3 + 2 * columnGap)});
    // Bounds that are empty or very small make the sizes above zero or negative; one point keeps
    // the frames and the font size positive.
    key = std::max<CGFloat>(key, 1);
    CGFloat keypadWidth = key * (3 + 2 * columnGap);
    CGFloat left = (width - keypadWidth) / 2;
    // A keypad that fits with room to spare moves down by a third of it.
    keypadTop += std::max<CGFloat>(0, (keypadBottom - keypadTop - key * (4 + 3 * rowGap)) / 3);
    for (NSInteger digit = 0; digit <= 9; ++digit) {
        // 1 2 3 / 4 5 6 / 7 8 9 / 0 in the middle of the last row.
        NSInteger row = digit ? (digit - 1) / 3 : 3;
        // For 8 this gives row 7 / 3 = 2 and column 7 % 3 = 1. Zero is set apart because the same
        // formula would put it in row 0, column -1.
        NSInteger column = digit ? (digit - 1) % 3 : 1;
        auto& button = m_keys[size_t(digit)];
        button->setFrame(CGRectMake(left + CGFloat(column) * key * (1 + columnGap),
            keypadTop + CGFloat(row) * key * (1 + rowGap), key, key));
        // Half the side turns the square key into a circle, and must follow each change of size.
        button->setCornerRadius(key / 2);
        setRing(button.get(), false);
        // Replaces the font set at creation so that the digit scales with the key: 75 points give
        // a size of 32.25.
        msgSend(button->titleLabel(), "setFont:"_sel, UIFont::named("HelveticaNeue-Light", key * 0.43).get());
        if (auto letters = button->viewWithTag(lettersTag))
            letters->setFrame(CGRectMake(0, key * 0.68, key, key * 0.16));
    }
    // Both buttons reach 10 points beyond the keypad's sides. At 320 by 568 the keypad runs from
    // 22.75 to 297.25, so the left button starts at 12.75 and the right one ends at 307.25.
    m_emergencyButton->setFrame(CGRectMake(left - 10, height - 40, 130, 30));
    m_cancelButton->setFrame(CGRectMake(left + keypadWidth - 70, height - 40, 80, 30));
}
