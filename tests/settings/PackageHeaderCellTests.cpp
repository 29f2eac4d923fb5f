// The package header: its heights, the attributed title in both layouts,
// the package database's answers and the fallbacks, the fade-in, and the
// shell helper it asks through.

#include "SettingsPaneFixture.h"

#include <foundation/NSAttributedString.h>
#include <foundation/NSNull.h>
#include <uikit/NSParagraphStyle.h>
#include <uikit/NSStringDrawing.h>
#include <uikit/NSTextAttachment.h>
#include <uikit/UIFont.h>
#include <uikit/UIGraphics.h>
#include <uikit/UIImage.h>
#include <uikit/UIViewAnimation.h>

#include <TLPackageName.h>
#include <TLShellCommand.h>
#include <TLVelmoraPackageHeaderCell.h>

using namespace std::chrono_literals;

namespace {

// The title can be read as soon as a cell exists, without a layout, so a test installs its package
// before it calls makeCell; a package written later would come too late for that cell.
class PackageHeaderCellTest : public SettingsPaneTest {
protected:
    void installPackage(const std::string& author, const std::string& package = "com.tovrel.velmora")
    {
        // Name and version differ from the built-in "Velmora" and "1.0", so a title shows whether
        // it came from the database or from the fallback. An empty author leaves the whole Author
        // line out instead of writing one without a value. The blank line at the end closes the
        // package's entry.
        device.writeRaw(std::string(packageDatabase) + "/status",
            "Package: " + package
                + "\nStatus: install ok installed\nVersion: 2.4.1\nArchitecture: all\nMaintainer: Tovrel "
                  "<velmora@tovrel.com>\nName: Velmora Pro\n"
                + (author.empty() ? "" : "Author: " + author + "\n") + "Description: calls\n\n");
    }

    // An unset optional puts no property on the specifier, so the cell falls back to its own
    // default: not condensed, with author and version shown. That is a different case from storing
    // false.
    struct Options {
        std::optional<bool> condensed {};
        std::optional<bool> showAuthor {};
        std::optional<bool> showVersion {};
        bool icon {false};
        std::string package {"com.tovrel.velmora"};
    };

    static RefPtr<UIImage> icon()
    {
        // The image has to be taken while its context is still the current one, so the context is
        // ended only afterwards. Nothing is drawn, as the tests look only for the attachment and
        // not at its pixels.
        UIGraphicsBeginImageContext(CGSizeMake(29, 29));
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }

    RefPtr<TLVelmoraPackageHeaderCell> makeCell(const Options& options)
    {
        auto specifier = PSSpecifier::groupSpecifierWithName(nullptr, nullptr);
        auto set = [&](const char* key, NSObject* value) {
            specifier->setPropertyForKey(value, NSString::create(key).get());
        };
        set("packageIdentifier", NSString::create(options.package).get());
        if (options.condensed)
            set("condensed", NSNumber::create(*options.condensed).get());
        if (options.showAuthor)
            set("showAuthor", NSNumber::create(*options.showAuthor).get());
        if (options.showVersion)
            set("showVersion", NSNumber::create(*options.showVersion).get());
        if (options.icon)
            set("iconImage", icon().get());
        // The cell is made by messages, alloc and then initWithSpecifier:, with the options
        // already set on the specifier, because the initializer is handed nothing else to read
        // them from.
        auto allocated = msgSend<RefPtr<NSObject>>(TLVelmoraPackageHeaderCell::classObject(), "alloc"_sel);
        return dynamicDowncast<TLVelmoraPackageHeaderCell>(
            msgSend<RefPtr<NSObject>>(allocated, "initWithSpecifier:"_sel, specifier.get()));
    }

    static RefPtr<NSAttributedString> title(TLVelmoraPackageHeaderCell& cell)
    {
        return cell.textLabel()->attributedText();
    }

    // Gives null both when the character has no attributes and when it lacks this one, so a test
    // can assert that a range ends before an index.
    static RefPtr<NSObject> attribute(NSAttributedString& text, NSString* name, NSUInteger index)
    {
        auto attributes = text.attributesAtIndexEffectiveRange(index, nullptr);
        return attributes ? attributes->objectForKey(name) : nullptr;
    }

    // Gives the name and the size in one string, such as "HelveticaNeue-Light 42", or "none"
    // without a font attribute. The size is cut to a whole number, so 18.5 would read as 18.
    static std::string fontAt(NSAttributedString& text, NSUInteger index)
    {
        auto font = dynamicDowncast<UIFont>(attribute(text, NSFontAttributeName, index));
        return font ? font->fontName()->utf8() + " " + std::to_string(int(font->pointSize())) : "none";
    }

    // Asks UIFont for the name, so the expectations hold whatever font the system font resolves
    // to.
    static std::string systemFont(int size)
    {
        return UIFont::systemFont(size)->fontName()->utf8() + " " + std::to_string(size);
    }
};

TEST_F(PackageHeaderCellTest, HeightsFollowTheLayoutAndWhatIsShown)
{
    // In the default layout a hidden line takes off 26: 146, then 120 without author or version,
    // then 94 without both. In the condensed layout the version shares the title's line, so hiding
    // it leaves 110, and only hiding the author gives 110 - 26 = 84.
    struct Case {
        std::optional<bool> condensed, showAuthor, showVersion;
        CGFloat height;
    } cases[] {
        {{}, {}, {}, 146},
        {false, true, false, 120},
        {false, false, true, 120},
        {false, false, false, 94},
        {true, {}, {}, 110},
        {true, true, false, 110},
        {true, false, true, 84},
    };
    for (auto& c : cases) {
        auto cell = makeCell({c.condensed, c.showAuthor, c.showVersion});
        EXPECT_EQ(cell->preferredHeightForWidth(320), c.height)
            << c.condensed.value_or(false) << c.showAuthor.value_or(true) << c.showVersion.value_or(true);
    }
}

TEST_F(PackageHeaderCellTest, TheDefaultLayoutShowsNameVersionAndTheAuthorCutBeforeTheAddress)
{
    installPackage("Jane Doe <jane@example.com>");
    auto cell = makeCell({});
    auto text = title(*cell);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string()->utf8(), "Velmora Pro\nVersion 2.4.1\nby Jane Doe");
    // "Velmora Pro" fills indexes 0 to 10 and its line feed is 11; "Version 2.4.1" fills 12 to 24
    // and the next line feed is 25. A line feed thus carries the font of the line it opens, not of
    // the line it ends.
    EXPECT_EQ(fontAt(*text, 0), "HelveticaNeue-Light 42");
    EXPECT_EQ(fontAt(*text, 10), "HelveticaNeue-Light 42");
    EXPECT_EQ(fontAt(*text, 11), systemFont(18)) << "the version's line feed";
    EXPECT_EQ(fontAt(*text, 25), systemFont(18)) << "the author's";
    auto style = dynamicDowncast<NSParagraphStyle>(attribute(*text, NSParagraphStyleAttributeName, 0));
    ASSERT_TRUE(style);
    EXPECT_EQ(style->lineSpacing(), 4);
    EXPECT_EQ(style->alignment(), NSTextAlignmentCenter);
    EXPECT_FALSE(attribute(*text, NSParagraphStyleAttributeName, 11)) << "on the name alone";
    // The attribute is present but holds an NSNull object; the downcast tells that from a missing
    // attribute, which would be a null pointer.
    EXPECT_TRUE(dynamicDowncast<NSNull>(attribute(*text, NSKernAttributeName, text->length() - 1)));
    EXPECT_EQ(cell->textLabel()->numberOfLines(), 0);
    EXPECT_EQ(cell->textLabel()->alpha(), 0) << "until the first layout fades it in";
    // The address is cut for the title only; the details keep the field as the database gave it.
    EXPECT_EQ(cell->packageDetails()->get<NSString>("Author")->utf8(), "Jane Doe <jane@example.com>");
}

TEST_F(PackageHeaderCellTest, AnAuthorWithoutAnAddressIsShownWhole)
{
    installPackage("Jane Doe");
    EXPECT_EQ(title(*makeCell({}))->string()->utf8(), "Velmora Pro\nVersion 2.4.1\nby Jane Doe");
}

TEST_F(PackageHeaderCellTest, TheCondensedLayoutPutsTheIconNameAndVersionOnTheFirstLine)
{
    installPackage("Jane Doe <jane@example.com>");
    auto cell = makeCell({.condensed = true, .icon = true});
    auto text = title(*cell);
    ASSERT_TRUE(text);
    // The three bytes are U+FFFC, the character an attachment stands on, and count as one index.
    // So the icon is 0, the space 1, the name 2 to 12, the version 14 to 18 and the line feed 19.
    EXPECT_EQ(text->string()->utf8(), "\xEF\xBF\xBC Velmora Pro 2.4.1\nby Jane Doe");
    EXPECT_TRUE(dynamicDowncast<NSTextAttachment>(attribute(*text, NSAttachmentAttributeName, 0)));
    EXPECT_EQ(fontAt(*text, 0), "none") << "the icon keeps the default font";
    EXPECT_EQ(fontAt(*text, 1), systemFont(25)) << "from the space after the icon";
    EXPECT_EQ(fontAt(*text, 2), systemFont(25));
    EXPECT_EQ(fontAt(*text, 14), "HelveticaNeue-Light 25") << "the version";
    NSUInteger lineFeed = 19;
    // Two ranges overlap on this one character: it takes the baseline offset from the title and
    // the font from the author's line. One index further the offset is gone.
    auto offset = dynamicDowncast<NSNumber>(attribute(*text, NSBaselineOffsetAttributeName, lineFeed));
    ASSERT_TRUE(offset) << "the title's attributes reach the line feed";
    EXPECT_EQ(offset->doubleValue(), 6);
    EXPECT_EQ(fontAt(*text, lineFeed), systemFont(18)) << "the author's font starts there";
    EXPECT_FALSE(attribute(*text, NSBaselineOffsetAttributeName, lineFeed + 1));
    auto style = dynamicDowncast<NSParagraphStyle>(attribute(*text, NSParagraphStyleAttributeName, 1));
    ASSERT_TRUE(style);
    EXPECT_EQ(style->lineSpacing(), 10);
    EXPECT_EQ(cell->preferredHeightForWidth(320), 110);
}

TEST_F(PackageHeaderCellTest, CondensedWithoutTheAuthorEndsTheTitleWithTheVersion)
{
    installPackage("Jane Doe");
    auto text = title(*makeCell({.condensed = true, .showAuthor = false, .icon = true}));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string()->utf8(), "\xEF\xBF\xBC Velmora Pro 2.4.1");
    // Without an author there is no line feed, so the last character is the version's own, and the
    // title's attributes must reach that far.
    EXPECT_TRUE(attribute(*text, NSBaselineOffsetAttributeName, text->length() - 1));
    EXPECT_EQ(fontAt(*text, text->length() - 1), "HelveticaNeue-Light 25");
}

TEST_F(PackageHeaderCellTest, WithoutAnAnswerTheBuiltInTextsAreShown)
{
    struct Case {
        const char* why;
        std::string package;
    } cases[] {
        {"not installed", "com.example.absent"},
        {"a quote in the identifier", "com.tovrel.velmora' -W 'x"},
        {"not a package name", "Com.Tovrel"},
        {"empty", ""},
    };
    // The package is installed for every case, so an identifier cut at its quote would find it and
    // show "Velmora Pro"; the built-in texts prove that no such answer was used.
    installPackage("Jane Doe");
    for (auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto text = title(*makeCell({.package = c.package}));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->string()->utf8(), "Velmora\nVersion 1.0\nby Tovrel");
    }
}

TEST_F(PackageHeaderCellTest, AnIdentifierThatIsNotAPackageNameRunsNothing)
{
    std::filesystem::path marker = device.root() / "ran";
    // Inside single quotes in a shell command, the first quote would end the word and touch would
    // create the marker. The last quote is left open for the one that would follow the identifier.
    auto cell = makeCell({.package = "com.tovrel.velmora'; touch '" + marker.string()});
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(cell->packageDetails()->get<NSString>("Name")->utf8(), "Velmora");
}

TEST_F(PackageHeaderCellTest, PackageNames)
{
    // The names cover the lower-case letters, digits, dots, plus and minus signs that are allowed,
    // the minimum of more than one character, the leading minus sign, and the characters a shell
    // would act on.
    struct Case {
        const char* name;
        bool valid;
    } cases[] {
        {"com.tovrel.velmora", true},
        {"g++", true},
        {"lib2-x.y+z", true},
        {"a", false},
        {"-leading", false},
        {"Upper", false},
        {"a b", false},
        {"a'b", false},
        {"a;b", false},
        {"a$(b)", false},
        {"", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(TLIsValidPackageName(c.name), c.valid) << c.name;
}

TEST_F(PackageHeaderCellTest, AnEmptyFieldLeavesTheLabelAlone)
{
    installPackage("");
    auto cell = makeCell({});
    // The package is found, so the built-in author does not step in: the missing field reads as an
    // empty string, and the label then gets no title at all, not even the name and version.
    EXPECT_EQ(cell->packageDetails()->get<NSString>("Author")->utf8(), "");
    EXPECT_FALSE(cell->textLabel()->attributedText());
}

TEST_F(PackageHeaderCellTest, OnlyTheFirstCellLaidOutInTheProcessFadesIn)
{
    installPackage("Jane Doe");
    // Both cells are made before either is laid out, which shows that the first layout, and not
    // the creation, uses up the fade.
    auto first = makeCell({});
    auto second = makeCell({});
    ASSERT_EQ(UIViewPendingAnimationCount(), 0u);
    first->setFrame(CGRectMake(0, 0, 320, 146));
    first->layoutIfNeeded();
    // The label starts 20 below the top and is 30 shorter than the cell: 146 - 30 = 116, which
    // leaves 10 at the bottom.
    EXPECT_EQ(first->textLabel()->frame().origin.y, 20);
    EXPECT_EQ(first->textLabel()->frame().size.height, 146 - 30);
    RunLoop::main().advanceClock(499ms);
    EXPECT_EQ(first->textLabel()->alpha(), 0) << "half a second's delay";
    // At 501 ms the delay is over. The alpha reads its end value as soon as the fade starts, so
    // only the pending count shows that it still runs: one at 1491 ms, none at 1511 ms.
    RunLoop::main().advanceClock(2ms);
    EXPECT_EQ(first->textLabel()->alpha(), 1);
    EXPECT_EQ(UIViewPendingAnimationCount(), 1u) << "then a second's fade";
    RunLoop::main().advanceClock(990ms);
    EXPECT_EQ(UIViewPendingAnimationCount(), 1u);
    RunLoop::main().advanceClock(20ms);
    EXPECT_EQ(UIViewPendingAnimationCount(), 0u);

    second->setFrame(CGRectMake(0, 0, 320, 146));
    second->layoutIfNeeded();
    EXPECT_EQ(UIViewPendingAnimationCount(), 0u);
    EXPECT_EQ(second->textLabel()->alpha(), 1) << "at once";
}

TEST_F(PackageHeaderCellTest, TheShellHelperHandsBackTheOutputUntrimmedAndNilOnFailure)
{
    EXPECT_EQ(TLOutputForShellCommand(NSString::create("echo abc").get())->utf8(), "abc\n");
    EXPECT_FALSE(TLOutputForShellCommand(NSString::create("echo abc; exit 1").get()));
    int status = 0;
    // Unlike the plain helper, this form hands back the output of a failed command too, and leaves
    // it to the caller to look at the status. The status is checked only for being non-zero, not
    // for being 3.
    auto output = TLOutputForShellCommandWithReturnCode(NSString::create("echo abc; exit 3").get(), &status);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->utf8(), "abc\n");
    EXPECT_NE(status, 0);
    std::string line(3000, 'x');
    EXPECT_EQ(TLOutputForShellCommand(NSString::create("printf '%s' " + line).get())->utf8(), line)
        << "across several reads";
    // printf turns \377 into the byte 0xFF, which no UTF-8 text contains. The whole chunk is
    // dropped, the "a" and "b" with it, yet the result is an empty string and not nil, since the
    // command succeeded.
    EXPECT_EQ(TLOutputForShellCommand(NSString::create("printf 'a\\377b\\n'").get())->utf8(), "")
        << "a chunk that is not UTF-8 adds nothing";
}

} // namespace
