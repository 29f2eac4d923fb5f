/*
 * Checks how strings tables are parsed and how bundles are found, loaded and localized. The table
 * tests work on bytes in memory and need no device. The bundle tests first write Info.plist files
 * and tables under a simulated device root, then ask NSBundle about them through message sends, as
 * a caller inside the system would. Localization also depends on the language that the fixture's
 * settings provider reports, so a test chooses that before it looks a key up.
 */
#include "support/SimulatedDevice.h"

#include <foundation/DeviceSettings.h>
#include <foundation/NSBundle.h>
#include <foundation/NSData.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>
#include <foundation/StringsTable.h>

namespace {

// Turns nil into visible text, so that a missing string fails an EXPECT_EQ with a readable message
// instead of dereferencing null.
std::string text(const RefPtr<NSString>& string)
{
    return string ? string->utf8() : "(nil)";
}

// The length comes from the string and not from a terminator, so the zero bytes of UTF-16 input
// reach the parser. The span only borrows the bytes, which the caller keeps alive for the call.
RefPtr<NSDictionary> parse(const std::string& bytes)
{
    return foundation::parseStringsTable(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// XML and not binary, because the table test below edits the key in the serialized text.
std::string infoPlist(const std::string& identifier)
{
    auto info
        = NSDictionary::create({{NSString::create("CFBundleIdentifier"), NSString::create(identifier)}});
    auto bytes = PropertyList::serialize(info.get(), PropertyList::Format::XML);
    return std::string(bytes->begin(), bytes->end());
}

class BundleTest : public testing::Test {
protected:
    SimulatedDevice device;

    // Runs once the fixture and its device are constructed, so each test body starts in English.
    void SetUp() override { setLanguage("en"); }
    void setLanguage(std::string language)
    {
        // The language is captured by copy: the provider is called after this function has
        // returned, when a reference to the parameter would dangle.
        foundation::setDeviceSettingsProvider([language] {
            return foundation::DeviceSettings {{}, language, {}};
        });
    }
    RefPtr<NSBundle> open(const std::string& path)
    {
        return msgSend<RefPtr<NSBundle>>(
            NSBundle::classObject(), "bundleWithPath:"_sel, NSString::create(path).get());
    }
    RefPtr<NSBundle> byIdentifier(const std::string& identifier)
    {
        return msgSend<RefPtr<NSBundle>>(
            NSBundle::classObject(), "bundleWithIdentifier:"_sel, NSString::create(identifier).get());
    }
    // A null key, value or table is passed on as nil, which is how a case asks for no default or
    // for the default table. The temporary strings live until the whole message send has ended, so
    // the raw pointers stay valid during it.
    std::string localized(
        const RefPtr<NSBundle>& bundle, const char* key, const char* value, const char* table)
    {
        auto string = [](const char* s) { return s ? RefPtr(NSString::create(s)) : nullptr; };
        return text(msgSend<RefPtr<NSString>>(bundle, "localizedStringForKey:value:table:"_sel,
            string(key).get(), string(value).get(), string(table).get()));
    }
};

} // namespace

TEST(StringsTable, TextForms)
{
    struct Case {
        const char* name;
        // A std::string, since the UTF-16 cases hold zero bytes at which a plain C string would
        // end.
        std::string bytes;
        const char* key;
        const char* expected;
    };
    // Both UTF-16 cases give their length: a 2-byte mark and 8 characters of 2 bytes make 18. In
    // the last case, 18 is the length of "CFBundleIdentifier", which is replaced by "A" to make a
    // property list that maps A to x.
    const Case cases[] = {
        {"plain", "\"A\" = \"a\";\n\"B\" = \"b\";", "B", "b"},
        {"comments", "/* c */ \"A\" = /* x */ \"a\"; // line\n\"B\"=\"b\";", "A", "a"},
        {"escapes", R"("A" = "q\"\\\n\t\U00e9";)", "A", "q\"\\\n\t\xc3\xa9"},
        {"surrogates", R"("A" = "\UD83D\UDE00";)", "A", "\xf0\x9f\x98\x80"},
        {"bare words", "A = b.c;", "A", "b.c"},
        {"key only", "\"A\";", "A", "A"},
        {"utf-8 bom", "\xEF\xBB\xBF\"A\" = \"\xc3\xbc\";", "A", "\xc3\xbc"},
        {"utf-16le", std::string("\xFF\xFE\"\0A\0\"\0=\0\"\0\xfc\0\"\0;\0", 18), "A", "\xc3\xbc"},
        {"utf-16be", std::string("\xFE\xFF\0\"\0A\0\"\0=\0\"\0\xfc\0\"\0;", 18), "A", "\xc3\xbc"},
        {"xml plist", infoPlist("x").replace(infoPlist("x").find("CFBundleIdentifier"), 18, "A"), "A", "x"},
    };
    for (auto& c : cases) {
        auto table = parse(c.bytes);
        ASSERT_TRUE(table) << c.name;
        EXPECT_EQ(text(table->get<NSString>(c.key)), c.expected) << c.name;
    }
}

TEST(StringsTable, MalformedTablesAreNil)
{
    // A last entry without its semicolon is refused too. A key alone is an entry, as "key only"
    // above shows, but two strings with no equals sign between them are not.
    for (const char* bytes :
        {"\"A\" = \"a\"", "\"A\" = ;", "\"A\" = \"a;", "/* open", "= \"a\";", "\"A\" \"a\";"})
        EXPECT_FALSE(parse(bytes)) << bytes;
    EXPECT_TRUE(parse(""));
}

TEST(StringsTable, BinaryPropertyListKeepsStringsOnly)
{
    // N holds a dictionary, so the count of 1 below shows that it was dropped without the whole
    // table being refused.
    auto source = NSDictionary::create(
        {{NSString::create("A"), NSString::create("a")}, {NSString::create("N"), NSDictionary::create()}});
    auto bytes = PropertyList::serialize(source.get(), PropertyList::Format::Binary);
    auto table = foundation::parseStringsTable(*bytes);
    ASSERT_TRUE(table);
    EXPECT_EQ(text(table->get<NSString>("A")), "a");
    EXPECT_EQ(table->count(), 1u);
}

TEST_F(BundleTest, OpensByPathOnlyWithInfoPlist)
{
    device.writeRaw("/Applications/Phone.app/Info.plist", infoPlist("com.example.phone"));
    std::filesystem::create_directories(device.real("/Applications/Empty.app"));

    auto bundle = open("/Applications/Phone.app/");
    ASSERT_TRUE(bundle);
    // The trailing slash makes no difference: both spellings give the same bundle, and its path is
    // reported without the slash.
    EXPECT_EQ(bundle, open("/Applications/Phone.app"));
    EXPECT_EQ(text(msgSend<RefPtr<NSString>>(bundle, "bundleIdentifier"_sel)), "com.example.phone");
    EXPECT_EQ(text(msgSend<RefPtr<NSString>>(bundle, "bundlePath"_sel)), "/Applications/Phone.app");
    EXPECT_TRUE(
        msgSend<RefPtr<NSDictionary>>(bundle, "infoDictionary"_sel)->get<NSString>("CFBundleIdentifier"));
    // Asked before load, which changes the answer. This Info.plist names no executable, and
    // loading still succeeds.
    EXPECT_FALSE(msgSend<bool>(bundle, "isLoaded"_sel));
    EXPECT_TRUE(msgSend<bool>(bundle, "load"_sel));
    EXPECT_TRUE(msgSend<bool>(bundle, "isLoaded"_sel));

    EXPECT_FALSE(open("/Applications/Empty.app"));
    EXPECT_FALSE(open("/Applications/Missing.app"));
    EXPECT_FALSE(open("relative/Phone.app"));
    EXPECT_FALSE(msgSend<RefPtr<NSBundle>>(NSBundle::classObject(), "bundleWithPath:"_sel, nullptr));
}

TEST_F(BundleTest, KnowsFrameworksAndOpenedAppsByIdentifier)
{
    device.writeRaw("/System/Library/Frameworks/UIKit.framework/Info.plist", infoPlist("com.example.ui"));
    device.writeRaw("/Applications/Phone.app/Info.plist", infoPlist("com.example.phone"));

    auto framework = byIdentifier("com.example.ui");
    ASSERT_TRUE(framework);
    EXPECT_TRUE(msgSend<bool>(framework, "isLoaded"_sel));
    EXPECT_EQ(text(msgSend<RefPtr<NSString>>(framework, "bundlePath"_sel)),
        "/System/Library/Frameworks/UIKit.framework");

    // Must come before the open below: an application's identifier is known only after its bundle
    // was opened by path, while the framework above was found without that.
    EXPECT_FALSE(byIdentifier("com.example.phone"));
    auto app = open("/Applications/Phone.app");
    EXPECT_EQ(byIdentifier("com.example.phone"), app);
    EXPECT_FALSE(byIdentifier("com.example.none"));
}

// A device root's framework bundles hold no executable: one the process
// links loads, as the platform's frameworks always do; another does not.
TEST_F(BundleTest, AFrameworkTheProcessLinksLoadsWithoutItsExecutable)
{
    // Unlike infoPlist, names an executable. Neither framework gets such a file here, so only the
    // name tells the two apart.
    auto withExecutable = [](const char* identifier, const char* executable) {
        auto info
            = NSDictionary::create({{NSString::create("CFBundleIdentifier"), NSString::create(identifier)},
                {NSString::create("CFBundleExecutable"), NSString::create(executable)}});
        auto bytes = PropertyList::serialize(info.get(), PropertyList::Format::XML);
        return std::string(bytes->begin(), bytes->end());
    };
    device.writeRaw("/System/Library/Frameworks/Foundation.framework/Info.plist",
        withExecutable("com.example.foundation", "Foundation"));
    device.writeRaw("/System/Library/Frameworks/Absent.framework/Info.plist",
        withExecutable("com.example.absent", "Absent"));
    EXPECT_TRUE(msgSend<bool>(open("/System/Library/Frameworks/Foundation.framework"), "load"_sel));
    EXPECT_FALSE(msgSend<bool>(open("/System/Library/Frameworks/Absent.framework"), "load"_sel));
}

TEST_F(BundleTest, LocalizesByLanguageWithFallbacks)
{
    device.writeRaw("/B.bundle/Info.plist", infoPlist("com.example.b"));
    device.writeRaw(
        "/B.bundle/en.lproj/Recents.strings", "\"HELLO\" = \"Hello\";\n\"ONLY_EN\" = \"English\";");
    device.writeRaw("/B.bundle/de.lproj/Recents.strings", "\"HELLO\" = \"Hallo\";");
    device.writeRaw("/B.bundle/en.lproj/Localizable.strings", "\"Cancel\" = \"Cancel\";");
    auto bundle = open("/B.bundle");
    ASSERT_TRUE(bundle);

    struct Case {
        const char* language;
        const char* key;
        const char* value;
        const char* table;
        const char* expected;
    };
    // de-AT falls back to de, and fr, which has no folder, to English. A null table means
    // Localizable, which only English has, so German takes Cancel from there. A missing key gives
    // the default value if there is one, else the key itself. The last table name would lead to a
    // file that exists, yet the key comes back: a table name cannot step out of its folder.
    const Case cases[] = {
        {"en", "HELLO", nullptr, "Recents", "Hello"},
        {"de", "HELLO", nullptr, "Recents", "Hallo"},
        {"de-AT", "HELLO", nullptr, "Recents", "Hallo"},
        {"fr", "HELLO", nullptr, "Recents", "Hello"},
        // German has the table, so its missing key is not taken from English.
        {"de", "ONLY_EN", nullptr, "Recents", "ONLY_EN"},
        {"de", "Cancel", nullptr, nullptr, "Cancel"},
        {"en", "MISSING", nullptr, "Recents", "MISSING"},
        {"en", "MISSING", "", "Recents", "MISSING"},
        {"en", "MISSING", "Default", "Recents", "Default"},
        {"en", "HELLO", nullptr, "NoSuchTable", "HELLO"},
        {"en", "HELLO", nullptr, "../en.lproj/Recents", "HELLO"},
    };
    for (auto& c : cases) {
        // The same bundle object serves every case, so a table found for one language must not
        // answer for the next.
        setLanguage(c.language);
        EXPECT_EQ(localized(bundle, c.key, c.value, c.table), c.expected) << c.language << " " << c.key;
    }
}
