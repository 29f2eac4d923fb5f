/*
 * Checks the conversions between UTF-8 and UTF-16 at their edges: lengths and offsets in units,
 * encoding of single code points, and decoding of UTF-16 bytes. Counting and appending put U+FFFD
 * in place of malformed input, while the byte decoder returns false.
 */
#include <foundation/UTF8.h>

#include <gtest/gtest.h>

using namespace foundation;

namespace {

// offsets has one entry more than units: the last is the length of text in bytes.
struct LengthCase {
    std::string_view text;
    size_t units;
    std::vector<size_t> offsets;
};

TEST(UTF8, LengthAndOffsetsCountUTF16Units)
{
    const LengthCase cases[] = {
        {"", 0, {0}}, {"ab", 2, {0, 1, 2}}, {"\xC3\xA9x", 2, {0, 2, 3}}, // é
        {"a\xF0\x9F\x98\x80"
         "b",
            4, {0, 1, 1, 5, 6}}, // a surrogate pair maps both units to its start
        {"\xFF"
         "a",
            2, {0, 1, 2}}, // a stray byte is one replacement character
        {"\xE2\x82", 1, {0, 2}}, // a truncated sequence too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(utf16Length(c.text), c.units);
        EXPECT_EQ(utf16ToByteOffsets(c.text), c.offsets);
    }
}

TEST(UTF8, AppendReplacesWhatIsNotACharacter)
{
    std::string out;
    for (uint32_t c : {0x41u, 0xE9u, 0x20ACu, 0x1F600u, 0xD800u, 0x110000u})
        appendUTF8(out, c);
    EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(UTF8, UTF16BytesInEitherOrder)
{
    std::string out;
    // 3D D8 00 DE is the pair D83D DE00, which makes U+1F600. The next call replaces what out
    // holds.
    const uint8_t little[] = {0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE};
    ASSERT_TRUE(utf16BytesToUTF8(little, false, out));
    EXPECT_EQ(out, "A\xF0\x9F\x98\x80");
    const uint8_t big[] = {0x00, 0x41, 0x20, 0xAC};
    ASSERT_TRUE(utf16BytesToUTF8(big, true, out));
    EXPECT_EQ(out, "A\xE2\x82\xAC");

    const uint8_t odd[] = {0x41, 0x00, 0x42};
    const uint8_t unpaired[] = {0x3D, 0xD8, 0x41, 0x00};
    EXPECT_FALSE(utf16BytesToUTF8(odd, false, out));
    EXPECT_FALSE(utf16BytesToUTF8(unpaired, false, out));
}

} // namespace
