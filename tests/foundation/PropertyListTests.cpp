#include "support/SimulatedDevice.h"

#include "support/BinaryPropertyList.h"
#include "support/ChildProcess.h"

#include <foundation/NSArray.h>
#include <foundation/NSData.h>
#include <foundation/NSDate.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNull.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/ObjectDescription.h>
#include <foundation/PropertyList.h>

#include <bit>
#include <functional>
#include <limits>
#include <optional>
#include <sys/stat.h>

namespace {

using PropertyList::Format;

RefPtr<NSString> str(const char* text)
{
    return NSString::create(text);
}

// The name entry has to stay first and keep its leading word: one test expects it as key 0 after
// reading, and another finds that word in the XML and changes its first letter.
RefPtr<NSDictionary> sampleDictionary()
{
    auto inner = NSDictionary::create({{str("deep"), NSNumber::create(3.25)}});
    // Several entries sit on a border between kinds: true beside 42, the real 4.0 that could pass
    // for an integer, 1.0 / 3 that needs its full precision, 2^40 that does not fit 32 bits, and a
    // date before 2001, whose interval is negative.
    return NSDictionary::create({
        {str("name"), str("Velmora \xC3\xBC <&>")},
        {str("enabled"), NSNumber::create(true)},
        {str("disabled"), NSNumber::create(false)},
        {str("count"), NSNumber::create(42)},
        {str("negative"), NSNumber::create(-7)},
        {str("large"), NSNumber::create(int64_t(1) << 40)},
        {str("ratio"), NSNumber::create(2.5)},
        {str("whole real"), NSNumber::create(4.0)},
        {str("third"), NSNumber::create(1.0 / 3)},
        {str("when"), NSDate::create(500000000)},
        {str("before"), NSDate::create(-86400)},
        {str("blob"), NSData::create(std::vector<uint8_t> {0, 1, 2, 0xFF})},
        {str("empty"), str("")},
        {str("k\xC3\xA9y \xF0\x9F\x98\x80"), str("a key the binary form spells in UTF-16")},
        {str("list"),
            NSArray::create({str("a"), NSNumber::create(1), NSArray::create({NSNumber::create(false)}),
                NSDictionary::create()})},
        {str("nested"), NSDictionary::create({{str("inner"), inner}})},
    });
}

// Equal values of the same kinds: isEqual alone takes YES for 1 and 4.0 for 4.
void expectSameKinds(const NSObject* expected, const NSObject* actual, const std::string& where)
{
    ASSERT_TRUE(actual) << where;
    EXPECT_EQ(object_getClass(expected), object_getClass(actual)) << where;
    if (auto* number = dynamic_cast<const NSNumber*>(expected)) {
        EXPECT_EQ(number->kind(), dynamic_cast<const NSNumber*>(actual)->kind()) << where;
    }
    if (auto* array = dynamic_cast<const NSArray*>(expected)) {
        // The count comes from the expected array, so extra elements in actual go unnoticed here;
        // the comparison of sizes is left to isEqual.
        for (NSUInteger i = 0; i < array->count(); ++i)
            expectSameKinds(array->objectAtIndex(i).get(),
                dynamic_cast<const NSArray*>(actual)->objectAtIndex(i).get(),
                where + "[" + std::to_string(i) + "]");
    }
    if (auto* dictionary = dynamic_cast<const NSDictionary*>(expected)) {
        for (auto& [key, value] : *dictionary)
            expectSameKinds(value.get(),
                dynamic_cast<const NSDictionary*>(actual)->objectForKey(key.get()).get(),
                where + "." + foundation::describe(key.get()));
    }
}

// Writes do not make folders, so the device has the usual ones.
class PropertyListTest : public testing::Test {
protected:
    SimulatedDevice device;

    void SetUp() override
    {
        std::filesystem::create_directories(device.real("/var/mobile/Library/Preferences"));
        std::filesystem::create_directories(device.real("/tmp"));
    }
};

TEST_F(PropertyListTest, DictionaryOfEveryKindReadsBackEqualInBothFormats)
{
    auto original = sampleDictionary();
    for (auto format : {Format::XML, Format::Binary}) {
        SCOPED_TRACE(format == Format::XML ? "XML" : "binary");
        ASSERT_TRUE(PropertyList::write(
            original.get(), "/var/mobile/Library/Preferences/sample.plist", format, true));
        std::string header = device.readRaw("/var/mobile/Library/Preferences/sample.plist").substr(0, 8);
        EXPECT_EQ(header.starts_with("bplist00"), format == Format::Binary);

        auto path = str("/var/mobile/Library/Preferences/sample.plist");
        auto read = msgSend<RefPtr<NSDictionary>>(
            NSDictionary::classObject(), "dictionaryWithContentsOfFile:"_sel, path);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->isEqual(original.get())) << foundation::describe(read.get());
        expectSameKinds(original.get(), read.get(), "root");
        EXPECT_TRUE(str("name")->isEqual(read->allKeys()->objectAtIndex(0).get())) << "order of keys is kept";
    }
}

TEST_F(PropertyListTest, WriteToFileWritesXMLThatReadsBackMutableWhenAskedFor)
{
    auto original = sampleDictionary();
    ASSERT_TRUE(msgSend<BOOL>(original, "writeToFile:atomically:"_sel, str("/tmp/sample.plist"), true));
    EXPECT_TRUE(device.readRaw("/tmp/sample.plist").starts_with("<?xml"));
    auto read = msgSend<RefPtr<NSDictionary>>(
        NSMutableDictionary::classObject(), "dictionaryWithContentsOfFile:"_sel, str("/tmp/sample.plist"));
    ASSERT_TRUE(read);
    EXPECT_TRUE(respondsToSelector(read.get(), "setObject:forKey:"_sel));
    EXPECT_TRUE(read->isEqual(original.get()));
}

TEST_F(PropertyListTest, MemoryRoundTripKeepsTheRootType)
{
    auto array = NSArray::create({NSNumber::create(true), str("x")});
    for (auto format : {Format::XML, Format::Binary}) {
        auto bytes = PropertyList::serialize(array.get(), format);
        ASSERT_TRUE(bytes);
        auto parsed = PropertyList::parse(*bytes);
        ASSERT_TRUE(parsed);
        EXPECT_TRUE(parsed->isEqual(array.get()));
        expectSameKinds(array.get(), parsed.get(), "root");
    }
}

TEST_F(PropertyListTest, MalformedOrWrongFilesReadAsNil)
{
    auto xml = PropertyList::serialize(sampleDictionary().get(), Format::XML);
    auto binary = PropertyList::serialize(sampleDictionary().get(), Format::Binary);
    auto array = PropertyList::serialize(NSArray::create({str("a")}).get(), Format::XML);
    ASSERT_TRUE(xml && binary && array);
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919 + 13) % 251);
    struct Case {
        const char* name;
        std::string contents;
    } cases[] = {
        {"truncated XML", std::string(xml->begin(), xml->begin() + static_cast<long>(xml->size() / 2))},
        {"binary without its trailer", std::string(binary->begin(), binary->end() - 8)},
        {"empty", ""},
        {"garbage", garbage},
        {"garbage behind a binary header", "bplist00" + garbage},
        {"array at the root", std::string(array->begin(), array->end())},
    };
    for (auto& c : cases) {
        device.writeRaw("/tmp/bad.plist", c.contents);
        EXPECT_FALSE(msgSend<RefPtr<NSDictionary>>(
            NSDictionary::classObject(), "dictionaryWithContentsOfFile:"_sel, str("/tmp/bad.plist")))
            << c.name;
    }
    std::filesystem::create_directories(device.real("/tmp/folder.plist"));
    for (const char* path : {"/tmp/missing.plist", "/tmp/folder.plist", "/../bad.plist"})
        EXPECT_FALSE(msgSend<RefPtr<NSDictionary>>(
            NSDictionary::classObject(), "dictionaryWithContentsOfFile:"_sel, str(path)))
            << path;
}

// Parses each proper prefix of a valid list, from zero bytes up to one byte short of the whole.
// The longest XML prefix ends just before the bracket of the last closing tag; the longest binary
// one lacks the final byte of the trailer.
TEST_F(PropertyListTest, EveryTruncationOfAWholeListParsesAsNil)
{
    for (auto format : {Format::XML, Format::Binary}) {
        auto bytes = PropertyList::serialize(sampleDictionary().get(), format);
        ASSERT_TRUE(bytes);
        std::string text(bytes->begin(), bytes->end());
        // Only what follows the closing tag of an XML list may go unnoticed.
        size_t whole = format == Format::XML ? text.rfind("</plist>") + 8 : text.size();
        for (size_t length = 0; length < whole; ++length)
            EXPECT_FALSE(PropertyList::parse(std::string_view(text).substr(0, length))) << length;
    }
}

// One marker byte is changed in place, so the file size, the offset table and the trailer still
// hold. A string of 13 units takes 26 bytes, the letter a and the 25 bytes behind it; the data
// value has 32 zero bytes so that this stretch stays inside the file and takes in whole zero
// units.
TEST_F(PropertyListTest, BinaryKeyThatSpellsANulParsesWithoutAborting)
{
    auto dictionary = NSDictionary::create({{str("a"), NSData::create(std::vector<uint8_t>(32, 0))}});
    auto bytes = PropertyList::serialize(dictionary.get(), Format::Binary);
    ASSERT_TRUE(bytes);
    std::string text(bytes->begin(), bytes->end());
    // The literal is in two pieces because the a is a hexadecimal digit and would otherwise be
    // read as part of the escape.
    size_t key = text.find("\x51"
                           "a"); // the key: an ASCII string of one character
    ASSERT_NE(key, std::string::npos);
    text[key] = '\x6D'; // now a UTF-16 string of 13 units, running into the zeros
    auto parsed = PropertyList::parse(text);
    // A borrowed pointer: parsed owns the dictionary and has to outlive read and readKey.
    auto* read = dynamic_cast<NSDictionary*>(parsed.get());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->count(), 1u);
    auto* readKey = dynamic_cast<NSString*>(read->entries()[0].first.get());
    ASSERT_TRUE(readKey);
    EXPECT_NE(readKey->utf8().find('\0'), std::string::npos);
}

// Keys known to hold no NUL take libplist's own getter, which aborts on one;
// a NUL in any key of the list, at any depth, keeps the list off that path.
TEST_F(PropertyListTest, KeyWithANulDeeperThanPlainKeysParsesWithoutAborting)
{
    struct Case {
        const char* key;
        std::string spelled; // the key's object in the binary form
        size_t zeroed; // the byte of it set to 0
        std::string read;
    };
    // In the first case 0x52 marks an ASCII string of two characters and byte 2 is the z, so the
    // key becomes x. In the second 0x62 marks two UTF-16 units, 00E9 and 0001; byte 4 is the low
    // half of the second, which turns it into 0000, and the key reads as three UTF-8 bytes. The
    // lengths 5 and 3 are given because a plain C string would stop at the first NUL.
    const Case cases[] = {
        {"xz", "\x52xz", 2, "x"}, // ASCII: libplist reads up to the NUL
        {"\u00e9\u0001", std::string("\x62\x00\xe9\x00\x01", 5), 4, std::string("\u00e9\0", 3)}, // UTF-16
    };
    for (const auto& c : cases) {
        auto inner = NSDictionary::create({{str(c.key), str("value")}});
        // The outer keys are free of NULs and the odd key sits one level down, so a look at the
        // root's keys alone would miss it.
        auto outer = NSDictionary::create({{str("plain"), inner}, {str("other"), NSNumber::create(2)}});
        auto bytes = PropertyList::serialize(outer.get(), Format::Binary);
        ASSERT_TRUE(bytes);
        std::string text(bytes->begin(), bytes->end());
        size_t key = text.find(c.spelled);
        ASSERT_NE(key, std::string::npos) << c.key;
        text[key + c.zeroed] = '\0';
        auto read = dynamicDowncast<NSDictionary>(PropertyList::parse(text));
        ASSERT_TRUE(read) << c.key;
        EXPECT_TRUE(read->get("other"));
        auto readInner = read->get<NSDictionary>("plain");
        ASSERT_TRUE(readInner);
        ASSERT_EQ(readInner->count(), 1u);
        auto* readKey = dynamic_cast<NSString*>(readInner->entries()[0].first.get());
        ASSERT_TRUE(readKey);
        EXPECT_EQ(readKey->utf8(), c.read) << c.key;
    }
}

TEST_F(PropertyListTest, ValuesWithoutAPropertyListFormAreNotWritten)
{
    auto withNull = NSDictionary::create({{str("nothing"), NSNull::null()}});
    auto withNumberKey = NSDictionary::create({{NSNumber::create(1), str("one")}});
    for (auto* dictionary : {withNull.get(), withNumberKey.get()}) {
        EXPECT_FALSE(PropertyList::serialize(dictionary, Format::Binary));
        EXPECT_FALSE(PropertyList::write(dictionary, "/tmp/out.plist", Format::XML, true));
    }
    EXPECT_FALSE(std::filesystem::exists(device.real("/tmp/out.plist")));
}

TEST_F(PropertyListTest, FailedAtomicWriteLeavesTheOldFileIntact)
{
    const std::string path = "/var/mobile/Library/Preferences/keep.plist";
    ASSERT_TRUE(PropertyList::write(sampleDictionary().get(), path, Format::XML, true));
    const std::string before = device.readRaw(path);
    auto replacement = NSDictionary::create({{str("replaced"), NSNumber::create(true)}});

    // Not writable: run the write as an unprivileged user, since root writes anywhere.
    auto folder = device.real(path).parent_path();
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    ChildProcess child([&] {
        if (geteuid() == 0 && setuid(65534) != 0)
            return 2;
        return PropertyList::write(replacement.get(), path, Format::XML, true) ? 1 : 0;
    });
    ASSERT_TRUE(child.started());
    int status = child.wait();
    chmod(folder.c_str(), 0755);
    ASSERT_NE(status, -1) << "ended by a signal";
    EXPECT_EQ(status, 0) << "the write should have failed";
    EXPECT_EQ(device.readRaw(path), before);

    // A path that climbs out of the root: nothing outside it is written.
    auto outside = device.root().parent_path() / (device.root().filename().string() + ".escaped.plist");
    std::string climbing = "/../" + outside.filename().string();
    EXPECT_FALSE(PropertyList::write(replacement.get(), climbing, Format::XML, true));
    EXPECT_FALSE(std::filesystem::exists(outside));

    // No temporary file is left behind.
    size_t files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 1u);
    EXPECT_TRUE(PropertyList::write(replacement.get(), path, Format::Binary, true));
    EXPECT_TRUE(PropertyList::read(path)->isEqual(replacement.get()));
}

} // namespace

// A chain of arrays, each holding the next, in the binary format: object i
// is at offset 8 + 5i and refers to object i + 1; the last one refers to
// `lastReference`, or is empty when there is none.
std::string binaryArrayChain(uint32_t count, std::optional<uint32_t> lastReference = std::nullopt)
{
    // Appends value in size bytes, highest first: 513 in four bytes is 00 00 02 01.
    auto bigEndian = [](std::string& out, uint64_t value, int size) {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
            out += static_cast<char>(value >> shift & 0xFF);
    };
    std::string out = "bplist00";
    std::vector<uint64_t> offsets;
    for (uint32_t i = 0; i < count; ++i) {
        offsets.push_back(out.size());
        // For a count of 2 without a last reference, object 0 is A1 00 00 00 01 at offset 8,
        // object 1 is A0 at 13, and the table starts at 14 and holds 8 and 13. With a last
        // reference of 0, object 1 becomes A1 00 00 00 00 and closes a loop.
        std::optional<uint32_t> next = i + 1 < count ? std::optional(i + 1) : lastReference;
        out += static_cast<char>(next ? 0xA1 : 0xA0);
        if (next)
            bigEndian(out, *next, 4);
    }
    uint64_t table = out.size();
    for (uint64_t offset : offsets)
        bigEndian(out, offset, 4);
    // The trailer is 32 bytes: six unused, the two sizes, then object count, root index and table
    // offset at eight bytes each. Both sizes are 4 to match the bigEndian calls above, and have to
    // change with them.
    out += std::string(6, '\0');
    out += '\x04'; // offset size
    out += '\x04'; // reference size
    bigEndian(out, count, 8);
    bigEndian(out, 0, 8); // the root
    bigEndian(out, table, 8);
    return out;
}

// Nests count arrays in a dictionary under the key A. The root is a dictionary because
// dictionaryWithContentsOfFile: asks for one, so a nil answer comes from the depth.
std::string xmlArrayChain(size_t count)
{
    std::string out = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>A</key>";
    for (size_t i = 0; i < count; ++i)
        out += "<array>";
    for (size_t i = 0; i < count; ++i)
        out += "</array>";
    return out + "</dict></plist>";
}

TEST_F(PropertyListTest, NestingBeyondTheLimitIsRefusedBeforeItCanExhaustTheStack)
{
    // The root dictionary is level 0; 512 levels of arrays below it are the most read.
    EXPECT_TRUE(PropertyList::parse(xmlArrayChain(512)));
    EXPECT_FALSE(PropertyList::parse(xmlArrayChain(513)));
    EXPECT_TRUE(PropertyList::parse(binaryArrayChain(513)));
    EXPECT_FALSE(PropertyList::parse(binaryArrayChain(514)));

    // Deep enough to overflow the stack inside libplist.
    device.writeRaw("/var/mobile/Library/Preferences/deep.plist", xmlArrayChain(200000));
    device.writeRaw("/var/mobile/Library/Preferences/deep-binary.plist", binaryArrayChain(200000));
    for (const char* path :
        {"/var/mobile/Library/Preferences/deep.plist", "/var/mobile/Library/Preferences/deep-binary.plist"})
        EXPECT_FALSE(msgSend<RefPtr<NSDictionary>>(
            NSDictionary::classObject(), "dictionaryWithContentsOfFile:"_sel, str(path)))
            << path;

    // Arrays that hold each other have no depth at all.
    EXPECT_FALSE(PropertyList::parse(binaryArrayChain(2, 0)));
    EXPECT_FALSE(PropertyList::parse(binaryArrayChain(1, 0)));
}

// The first two values, 2^63 and 2^64 - 1, do not fit int64_t. The second has the same 64 bits as
// -1, so the sign has to be kept apart from the bits, or the two would come back equal.
TEST_F(PropertyListTest, IntegersOutsideTheSignedRangeKeepTheirValueThroughReadAndWrite)
{
    const char* integers[] = {"9223372036854775808", "18446744073709551615", "-1", "-9223372036854775808",
        "9223372036854775807", "0"};
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>";
    for (const char* integer : integers)
        xml += std::string("<integer>") + integer + "</integer>";
    xml += "</array></plist>";
    auto parsed = dynamicDowncast<NSArray>(PropertyList::parse(xml));
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->count(), std::size(integers));
    for (NSUInteger i = 0; i < parsed->count(); ++i)
        EXPECT_EQ(foundation::describe(parsed->objectAtIndex(i).get()), integers[i]);
    EXPECT_FALSE(parsed->objectAtIndex(1)->isEqual(parsed->objectAtIndex(2).get())) << "2^64 - 1 is not -1";

    for (auto format : {Format::XML, Format::Binary}) {
        SCOPED_TRACE(format == Format::XML ? "XML" : "binary");
        auto bytes = PropertyList::serialize(parsed.get(), format);
        ASSERT_TRUE(bytes);
        auto again = PropertyList::parse(*bytes);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->isEqual(parsed.get()));
        expectSameKinds(parsed.get(), again.get(), "root");
        if (format == Format::XML) {
            std::string text(bytes->begin(), bytes->end());
            for (const char* integer : integers)
                EXPECT_NE(text.find(std::string("<integer>") + integer + "</integer>"), std::string::npos)
                    << integer;
        }
    }
}

TEST_F(PropertyListTest, XMLDictionariesReadAsLibplistReadsThem)
{
    auto wrap = [](const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
               "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">"
            + body + "</plist>";
    };
    // The first case hides markup where it must not count: a dictionary start and a key inside a
    // comment, and a key element inside CDATA. With a repeated key the later value wins, so a is
    // 2. A string where a key belongs makes the list invalid, while a key without a value just
    // disappears, also in a nested dictionary.
    struct Case {
        const char* body;
        const char* description; // null: not a property list
    } cases[] = {
        {"<dict><!-- <dict><key> --><key>a&amp;b</key><string><![CDATA[<key>x</key>]]></string></dict>",
            "{\n    \"a&b\" = \"<key>x</key>\";\n}"},
        {"<array><dict/><dict></dict></array>", "(\n    {\n    },\n    {\n    }\n)"},
        {"<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>", "{\n    a = 2;\n}"},
        {"<dict><key>CF$UID</key><integer>3</integer></dict>", "{\n    CF$UID = 3;\n}"},
        // libplist drops a key without a value and reads a key elsewhere as a string.
        {"<dict><key>a</key><true/><key>b</key></dict>", "{\n    a = 1;\n}"},
        {"<array><key>a</key></array>", "(\n    a\n)"},
        {"<dict><string>a</string><integer>1</integer></dict>", nullptr},
        {"<dict><key>a</key><dict><key>b</key></dict><key>c</key><false/></dict>",
            "{\n    a = {\n    };\n    c = 0;\n}"},
    };
    for (auto& c : cases) {
        auto parsed = PropertyList::parse(wrap(c.body));
        if (!c.description) {
            EXPECT_FALSE(parsed) << c.body;
            continue;
        }
        ASSERT_TRUE(parsed) << c.body;
        EXPECT_EQ(foundation::describe(parsed.get()), c.description) << c.body;
        // Written and read again, it is the same.
        auto bytes = PropertyList::serialize(parsed.get(), Format::XML);
        ASSERT_TRUE(bytes) << c.body;
        auto again = PropertyList::parse(*bytes);
        ASSERT_TRUE(again) << c.body;
        EXPECT_TRUE(again->isEqual(parsed.get())) << c.body;
    }
}

// Text that XML or the binary form treats specially still reads back as written.
TEST_F(PropertyListTest, UnusualButWellFormedStringsReadBackAsWrittenInBothFormats)
{
    // XML parsers turn a carriage return, with or without a line feed, into a line feed, so the
    // writer has to escape it. Spaces must not be trimmed, text that looks like an entity or a
    // CDATA end must stay literal, and U+FFFD must pass as an ordinary character though it also
    // stands for undecodable input.
    const char* strings[] = {"a\r\nb", "a\rb", "  spaced  ", "\t\n", "]]>", "&#0; &amp; <b>", "\x01\x1F\x7F",
        "\xEF\xBB\xBF", "\xEF\xBF\xBD", "\xF0\x9F\x98\x80", "\xC2\x85", "caf\xC3\xA9"};
    for (const char* text : strings) {
        auto list = NSDictionary::create({{str(text), NSArray::create({str(text)})}});
        for (auto format : {Format::XML, Format::Binary}) {
            SCOPED_TRACE(std::string(format == Format::XML ? "XML " : "binary ")
                + foundation::describe(str(text).get()));
            auto bytes = PropertyList::serialize(list.get(), format);
            ASSERT_TRUE(bytes);
            auto again = PropertyList::parse(*bytes);
            ASSERT_TRUE(again);
            EXPECT_TRUE(again->isEqual(list.get())) << foundation::describe(again.get());
        }
    }
}

// A string that reads from a file but that libplist cannot write as it is
// (its writers take C strings and re-encode from UTF-8): a binary list's
// ASCII string holding a byte above 127 (what the fuzzer found), a UTF-16
// string holding a NUL, bytes that are not UTF-8. Writing such a value fails,
// whatever the format, and leaves the file as it was; nothing is cut.
TEST_F(PropertyListTest, AStringThatCannotBeWrittenAsItReadFailsTheWriteAndLeavesTheFileWhole)
{
    const std::string path = "/var/mobile/Library/Preferences/odd.plist";
    auto stored
        = NSDictionary::create({{str("cell"), str("PSSwitchCell")}, {str("on"), NSNumber::create(true)}});
    auto bytes = PropertyList::serialize(stored.get(), Format::Binary);
    ASSERT_TRUE(bytes);
    std::string text(bytes->begin(), bytes->end());
    size_t at = text.find("PSSwitchCell");
    ASSERT_NE(at, std::string::npos);
    text[at + 3] = '\x85';
    device.writeRaw(path, text);
    auto read = dynamicDowncast<NSDictionary>(PropertyList::read(path));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->get<NSString>("cell")->utf8(), "PSS\x85itchCell");

    // The Settings app's write-back of one more value.
    auto changed = read->mutableCopy();
    changed->set("Enabled", NSNumber::create(false).get());
    for (auto format : {Format::Binary, Format::XML}) {
        SCOPED_TRACE(format == Format::XML ? "XML" : "binary");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(PropertyList::write(changed.get(), path, format, true));
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(device.readRaw(path), text);
        EXPECT_NE(log.find("odd.plist"), std::string::npos) << log;
    }

    const std::string unwritable[] = {
        std::string("a\0b", 3), std::string(1, '\0'), "PSS\x85itchCell", "\xED\xA0\x80", "\xC3", "\xFF\xFE"};
    for (auto& value : unwritable) {
        SCOPED_TRACE(foundation::describe(
            NSData::create(std::span(reinterpret_cast<const uint8_t*>(value.data()), value.size())).get()));
        auto string = NSString::create(value);
        RefPtr<NSObject> lists[] = {NSDictionary::create({{str("key"), string}}),
            NSDictionary::create({{string, str("value")}}), NSArray::create({NSArray::create({string})})};
        for (auto& list : lists) {
            EXPECT_FALSE(PropertyList::serialize(list.get(), Format::Binary));
            EXPECT_FALSE(PropertyList::serialize(list.get(), Format::XML));
        }
    }
}

// What libplist reads as something else and would write back changed: a
// keyed archiver's UID (written back as a dictionary), a set (as an array) and
// a UTF-16 string with a lone surrogate (without it, as "x"). Each reads as it
// is, and a list holding one, or a copy of it with a value changed, is not
// written: the file stays whole.
TEST_F(PropertyListTest, AUidASetAndALoneSurrogateReadAsTheyAreAndAreNeverWrittenBack)
{
    const std::string path = "/var/mobile/Library/Preferences/held.plist";
    struct Case {
        const char* name;
        std::vector<std::string> value; // v0, and what it refers to
        std::function<void(NSObject*)> check;
    };
    const Case cases[] = {
        {"a UID", {binaryUID5},
            [](NSObject* value) {
                auto* uid = dynamic_cast<NSDictionary*>(value);
                ASSERT_TRUE(uid);
                EXPECT_EQ(uid->get<NSNumber>("CF$UID")->integerValue(), 5);
            }},
        // The set holds object 3, after the dictionary, its key and the set.
        {"a set", {"\xC1\x03", "\x10\x07"},
            [](NSObject* value) {
                auto* set = dynamic_cast<NSArray*>(value);
                ASSERT_TRUE(set);
                ASSERT_EQ(set->count(), 1u);
                EXPECT_EQ(set->objectAs<NSNumber>(0)->integerValue(), 7);
            }},
        {"a lone surrogate", {binaryLoneSurrogate},
            [](NSObject* value) {
                auto* string = dynamic_cast<NSString*>(value);
                ASSERT_TRUE(string);
                EXPECT_EQ(string->utf8(), "x\xED\xA0\x80");
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = binaryDictionary({{"v0", c.value[0]}}, {c.value.begin() + 1, c.value.end()});
        device.writeRaw(path, text);
        auto read = dynamicDowncast<NSDictionary>(PropertyList::read(path));
        ASSERT_TRUE(read);
        c.check(read->get("v0").get());
        auto changed = read->mutableCopy();
        changed->set("VelmoraEnabled", NSNumber::create(true).get());
        for (auto format : {Format::Binary, Format::XML}) {
            EXPECT_FALSE(PropertyList::serialize(read.get(), format));
            testing::internal::CaptureStderr();
            EXPECT_FALSE(PropertyList::write(changed.get(), path, format, true));
            std::string log = testing::internal::GetCapturedStderr();
            EXPECT_NE(log.find("a value has no property list form"), std::string::npos) << log;
            EXPECT_EQ(device.readRaw(path), text);
        }
    }
    // A pair of surrogates is a character as any other.
    device.writeRaw(path, binaryDictionary({{"v0", std::string("\x62\xD8\x3D\xDE\x00", 5)}}));
    auto read = dynamicDowncast<NSDictionary>(PropertyList::read(path));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->get<NSString>("v0")->utf8(), "\xF0\x9F\x98\x80");
    EXPECT_TRUE(PropertyList::serialize(read.get(), Format::Binary));
}

// A binary list holds a date as a double, which reads and writes back exact
// (libplist's own getter lost the sign of a fraction before 2001 and the last
// digits); the XML form holds whole seconds, so a date with a fraction is not
// written as XML with the fraction dropped, as the fuzzer found.
TEST_F(PropertyListTest, DatesReadAndWriteExactInBinaryAndOnlyWholeSecondsAsXML)
{
    // interval counts seconds from 2001 and xml tells whether the XML form can hold it. 1e12 is
    // whole but lies some 31,700 years on, where the year has five digits, and is refused as well.
    struct Case {
        double interval;
        bool xml;
    } cases[] = {{0.00068, false}, {-86400.5, false}, {-0.25, false}, {500000000.999999, false},
        {1e-9, false}, {1e12, false}, {500000000, true}, {-86400, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.interval);
        auto list = NSDictionary::create({{str("when"), NSDate::create(c.interval)}});
        auto binary = PropertyList::serialize(list.get(), Format::Binary);
        ASSERT_TRUE(binary);
        auto read = PropertyList::parse(*binary);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->isEqual(list.get()));
        auto xml = PropertyList::serialize(read.get(), Format::XML);
        EXPECT_EQ(bool(xml), c.xml);
        if (xml) {
            auto again = PropertyList::parse(*xml);
            ASSERT_TRUE(again);
            EXPECT_TRUE(again->isEqual(read.get()));
        }
    }
}

// Not -0.0: libplist writes it as 0.0 in XML, an equal value.
TEST_F(PropertyListTest, RealsReadBackBitForBitInBothFormats)
{
    // denorm_min is the smallest positive double and min the smallest normal one, so these two and
    // max try the ends of the range. 0.1 has no exact binary form and comes back bit for bit only
    // if enough digits are written.
    const double reals[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::min(), 0.1, 1e-300,
        123456789.123456789};
    for (double real : reals) {
        auto list = NSArray::create({NSNumber::create(real)});
        for (auto format : {Format::XML, Format::Binary}) {
            SCOPED_TRACE(std::string(format == Format::XML ? "XML " : "binary ") + std::to_string(real));
            auto bytes = PropertyList::serialize(list.get(), format);
            ASSERT_TRUE(bytes);
            auto again = dynamicDowncast<NSArray>(PropertyList::parse(*bytes));
            ASSERT_TRUE(again);
            auto number = again->objectAs<NSNumber>(0);
            ASSERT_TRUE(number);
            EXPECT_EQ(number->kind(), NSNumber::Kind::Real);
            // Compares bits because NaN is not equal to itself, and because a value off by the
            // last bit must fail.
            EXPECT_EQ(std::bit_cast<uint64_t>(number->doubleValue()), std::bit_cast<uint64_t>(real))
                << std::string(bytes->begin(), bytes->end());
        }
    }
}
