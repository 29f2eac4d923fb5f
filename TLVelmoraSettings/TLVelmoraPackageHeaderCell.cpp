#include "TLVelmoraPackageHeaderCell.h"

#include <foundation/NSArray.h>
#include <foundation/NSAttributedString.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSLog.h>
#include <foundation/NSNull.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <preferences/PSSpecifier.h>
#include <runtime/MainThread.h>
#include <runtime/ProcessWide.h>
#include <uikit/NSParagraphStyle.h>
#include <uikit/NSStringDrawing.h>
#include <uikit/NSTextAttachment.h>
#include <uikit/UIColor.h>
#include <uikit/UIFont.h>
#include <uikit/UILabel.h>
#include <uikit/UIViewAnimation.h>

#include "TLPackageName.h"
#include "TLShellCommand.h"

VM_DEFINE_CLASS(TLVelmoraPackageHeaderCell)

void TLVelmoraPackageHeaderCell::registerClass(rt::ClassBuilder<TLVelmoraPackageHeaderCell>& b)
{
    b.method<&TLVelmoraPackageHeaderCell::initWithStyleReuseIdentifierSpecifier>(
        "initWithStyle:reuseIdentifier:specifier:");
    b.method<&TLVelmoraPackageHeaderCell::initWithSpecifier>("initWithSpecifier:");
    b.method<&TLVelmoraPackageHeaderCell::preferredHeightForWidth>("preferredHeightForWidth:");
    b.method<&TLVelmoraPackageHeaderCell::layoutSubviews>("layoutSubviews");
    b.method<&TLVelmoraPackageHeaderCell::updateData>("updateData");
    b.method<&TLVelmoraPackageHeaderCell::retrievePackageDetails>("_retrievePackageDetails");
    b.ivar<&TLVelmoraPackageHeaderCell::m_condensed>("_condensed");
    b.ivar<&TLVelmoraPackageHeaderCell::m_showAuthor>("_showAuthor");
    b.ivar<&TLVelmoraPackageHeaderCell::m_showVersion>("_showVersion");
    b.ivar<&TLVelmoraPackageHeaderCell::m_icon>("_icon");
    b.ivar<&TLVelmoraPackageHeaderCell::m_packageDetails>("_packageDetails");
}

namespace {

// Set at the end of every layout of any instance; main thread only.
bool& hasBeenLaidOut()
{
    static constinit rt::ProcessWide<bool> laidOut;
    return laidOut.get();
}

// The single quotes keep the shell from expanding ${Name} and the other fields, which dpkg-query
// fills in itself. The text between the fields has to stay equal to TLVelmoraPackageDivider,
// because the output is split on that constant.
constexpr const char* queryFormat = "/usr/bin/dpkg-query -f '${Name}\n==Velmora-divider==\n${Version}\n"
                                    "==Velmora-divider==\n${Author}' -W '%s'";

bool flag(const PSSpecifier& specifier, const char* key, bool fallback)
{
    auto value = specifier.properties()->get(key);
    if (!value || !respondsToSelector(value.get(), "boolValue"_sel))
        return fallback;
    return msgSend<BOOL>(value, "boolValue"_sel);
}

// Gives one part more than there are separators, keeping empty ones: text that ends in a separator
// has an empty last part, and empty text gives a single empty part.
std::vector<std::string> split(const std::string& text, std::string_view separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t found; (found = text.find(separator, start)) != std::string::npos;
         start = found + separator.size())
        parts.push_back(text.substr(start, found - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::string detail(const NSDictionary& details, const char* key)
{
    auto value = details.get<NSString>(key);
    return value ? value->utf8() : std::string();
}

// Counts in NSString units, as attribute ranges do, and not in UTF-8 bytes: a precomposed "é" is
// two bytes but has length 1.
NSUInteger length(const std::string& text)
{
    return NSString::create(text)->length();
}

} // namespace

RefPtr<NSObject> TLVelmoraPackageHeaderCell::initWithStyleReuseIdentifierSpecifier(
    NSInteger style, NSObject* reuseIdentifier, NSObject* specifierObject)
{
    rt::assertIsMainThread();
    auto self = msgSendSuper<RefPtr<NSObject>>(this, PSTableCell::classObject(),
        "initWithStyle:reuseIdentifier:specifier:"_sel, style, reuseIdentifier, specifierObject);
    if (!self)
        return nullptr;
    msgSend(this, "setBackgroundColor:"_sel, UIColor::clearColor(nullptr).get());
    msgSend(this, "setBackgroundView:"_sel, static_cast<NSObject*>(nullptr));
    msgSend(textLabel(), "setTextAlignment:"_sel, NSInteger(NSTextAlignmentCenter));
    auto* specifier = dynamic_cast<PSSpecifier*>(specifierObject);
    if (specifier) {
        m_condensed = flag(*specifier, "condensed", false);
        m_showAuthor = flag(*specifier, "showAuthor", true);
        m_showVersion = flag(*specifier, "showVersion", true);
        m_icon = specifier->properties()->get<UIImage>("iconImage");
    }
    auto identifier = specifier ? specifier->properties()->get<NSString>("packageIdentifier") : nullptr;
    // Without an identifier there is nothing to ask: the built-in texts show.
    if (identifier && identifier->utf8().empty())
        identifier = nullptr;
    // A dictionary holds no nil: without an identifier it has no "Package".
    m_packageDetails = identifier ? NSDictionary::create({{NSString::create("Package"), identifier}})
                                  : NSDictionary::create();
    msgSend(this, "updateData"_sel);
    return self;
}

RefPtr<NSObject> TLVelmoraPackageHeaderCell::initWithSpecifier(NSObject* specifier)
{
    return msgSend<RefPtr<NSObject>>(this, "initWithStyle:reuseIdentifier:specifier:"_sel,
        NSInteger(UITableViewCellStyleDefault), static_cast<NSObject*>(nullptr), specifier);
}

// The version adds height only in the full layout, since the condensed one puts it beside the
// name. With both flags on, the full cell is 94 + 26 + 26 = 146 high and the condensed one 84 + 26
// = 110.
CGFloat TLVelmoraPackageHeaderCell::preferredHeightForWidth(CGFloat) const
{
    CGFloat height = m_condensed ? 84 : 94;
    if (m_showAuthor)
        height += 26;
    if (m_showVersion && !m_condensed)
        height += 26;
    return height;
}

void TLVelmoraPackageHeaderCell::layoutSubviews()
{
    msgSendSuper(this, PSTableCell::classObject(), "layoutSubviews"_sel);
    auto label = textLabel();
    CGRect frame = msgSend<CGRect>(label, "frame"_sel);
    frame.origin.y += 20;
    frame.size.height -= 30;
    msgSend(label, "setFrame:"_sel, frame);
    if (hasBeenLaidOut()) {
        msgSend(label, "setAlpha:"_sel, CGFloat(1));
    } else {
        WeakPtr<NSObject> cell(static_cast<NSObject*>(this));
        UIViewAnimationsBlock fadeIn = [cell] {
            if (auto held = cell.get())
                msgSend(msgSend<RefPtr<NSObject>>(held, "textLabel"_sel), "setAlpha:"_sel, CGFloat(1));
        };
        msgSend(UIView::classObject(), "animateWithDuration:delay:options:animations:completion:"_sel, 1.0,
            0.5, NSUInteger(0), fadeIn, UIViewAnimationCompletion());
    }
    hasBeenLaidOut() = true;
}

void TLVelmoraPackageHeaderCell::retrievePackageDetails()
{
    auto identifier = m_packageDetails ? m_packageDetails->get<NSString>("Package") : nullptr;
    RefPtr<NSString> output;
    // A name that is not a package name would change the command line: nothing runs.
    if (identifier && TLIsValidPackageName(identifier->utf8()))
        output = TLOutputForShellCommand(
            NSString::stringWithFormat(queryFormat, identifier->UTF8String()).get());
    auto parts = NSMutableArray::create();
    if (output) {
        for (auto& part : split(output->utf8(), TLVelmoraPackageDivider))
            parts->addObject(NSString::create(part).get());
    }
    NSLog("packageData: %@", static_cast<NSObject*>(parts.get()));
    auto part = [&](NSUInteger index, const char* fallback) {
        auto text = parts->objectAs<NSString>(index);
        return text ? text : NSString::create(fallback);
    };
    NSDictionary::Entries details {
        {NSString::create("Name"), part(0, "Velmora")},
        {NSString::create("Version"), part(1, "1.0")},
        {NSString::create("Author"), part(2, "Tovrel")},
    };
    if (identifier)
        details.insert(details.begin(), {NSString::create("Package"), identifier});
    m_packageDetails = NSDictionary::create(std::move(details));
}

void TLVelmoraPackageHeaderCell::updateData()
{
    msgSend(this, "_retrievePackageDetails"_sel);
    for (auto& [key, value] : *m_packageDetails) {
        auto* text = dynamic_cast<NSString*>(value.get());
        if (text && text->utf8().empty())
            return;
    }
    auto label = textLabel();
    std::string name = detail(*m_packageDetails, "Name");
    std::string version = detail(*m_packageDetails, "Version");
    // A label without attributed text gets the name and version on one line, without the author,
    // and its alpha is not touched.
    if (!respondsToSelector(label.get(), "setAttributedText:"_sel)) {
        msgSend(label, "setText:"_sel,
            NSString::create(name + (m_showVersion ? " " + version : std::string())).get());
        return;
    }
    // The word is a placeholder: its four letters are later replaced by the one-character image
    // attachment, which leaves the attachment and a space, hence P = 2.
    std::string prefix = m_condensed && m_icon ? "ICON " : "";
    std::string versionText = m_showVersion ? (m_condensed ? " " + version : "\nVersion " + version) : "";
    std::string author = detail(*m_packageDetails, "Author");
    // Keeps what stands before the angle bracket, so "Name <mail>" shows as "Name".
    if (size_t cut = author.find(" <"); cut != std::string::npos)
        author.resize(cut);
    std::string authorText = m_showAuthor ? "\nby " + author : "";

    auto text
        = NSMutableAttributedString::create(NSString::create(prefix + name + versionText + authorText).get());
    // Default kerning over the whole text.
    text->addAttributeValueRange(NSKernAttributeName, NSNull::null(nullptr).get(), {0, text->length()});
    NSUInteger P = 0;
    if (!prefix.empty()) {
        auto attachment = NSTextAttachment::create(m_icon.get());
        text->replaceCharactersInRangeWithAttributedString(
            {0, 4}, NSAttributedStringWithAttachment(attachment.get()).get());
        P = 2;
    }
    auto paragraph = NSMutableParagraphStyle::create();
    paragraph->setLineSpacing(m_condensed ? 10 : 4);
    paragraph->setAlignment(NSTextAlignmentCenter);
    // These lengths place the parts: the name starts at P, the version at P + N and the author at
    // P + N + V. Line breaks and lead-in words count too: in the full layout a 7-character name
    // and version "1.0" give V = 1 + 8 + 3 = 12, so the author starts at 19.
    NSUInteger N = length(name), V = length(versionText), A = length(authorText);
    if (!m_condensed) {
        text->addAttributeValueRange(
            NSFontAttributeName, UIFont::named("HelveticaNeue-Light", 42).get(), {0, N});
        text->addAttributeValueRange(NSParagraphStyleAttributeName, paragraph.get(), {0, N});
    } else {
        // The title range leaves the attachment out but takes in the space after it and the line
        // break before the author. With an icon, N = 7 and V = 4 it starts at 1 and is 2 + 7 + 4 +
        // 1 - 1 = 13 long, ending just before "by".
        NSUInteger start = P ? P - 1 : 0;
        NSRange title {start, P + N + V + (m_showAuthor ? 1 : 0) - start};
        text->addAttributeValueRange(NSFontAttributeName, UIFont::systemFont(25).get(), title);
        text->addAttributeValueRange(
            NSBaselineOffsetAttributeName, NSNumber::create(double(6.0f)).get(), title);
        text->addAttributeValueRange(NSParagraphStyleAttributeName, paragraph.get(), title);
    }
    // Has to follow the condensed title's font, which covers the version as well: the later value
    // replaces the earlier one over this range.
    if (m_showVersion) {
        auto font = m_condensed ? UIFont::named("HelveticaNeue-Light", 25) : UIFont::systemFont(18);
        text->addAttributeValueRange(NSFontAttributeName, font.get(), {P + N, V});
    }
    if (m_showAuthor)
        text->addAttributeValueRange(NSFontAttributeName, UIFont::systemFont(18).get(), {P + N + V, A});
    msgSend(label, "setNumberOfLines:"_sel, NSInteger(0));
    msgSend(label, "setAlpha:"_sel, CGFloat(0));
    msgSend(label, "setAttributedText:"_sel, text.get());
}
