/*
 * Checks the text made by the format functions and the line written by NSLog. Ordinary conversions
 * are compared with the C library's own output, while object conversions, size limits and %n are
 * compared with fixed results. The NSLog test redirects standard error to a temporary file and
 * matches the captured line against a pattern.
 */
#include <gtest/gtest.h>

#include <foundation/NSArray.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSLog.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/StringFormat.h>
#include <runtime/Log.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <unistd.h>

namespace {

RefPtr<NSString> str(const char* text)
{
    return NSString::create(text);
}

// Gives the C library's result for the same arguments. The buffer cuts text at 255 characters, so
// formats used here must stay short.
std::string printed(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    char buffer[256];
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

TEST(StringFormat, PrintfConversionsMatchTheCLibrary)
{
    EXPECT_EQ(NSString::stringWithFormat(
                  "%5.1f|%-4d|%lu|%%|%s|%x|%lld|%c", 3.14159, 42, 7UL, "text", 255, -5LL, 'z')
                  ->utf8(),
        printed("%5.1f|%-4d|%lu|%%|%s|%x|%lld|%c", 3.14159, 42, 7UL, "text", 255, -5LL, 'z'));
    // The stars take their values from the arguments: 6 pads 12 to "    12", and 2 cuts "abcdef"
    // to "ab".
    EXPECT_EQ(NSString::stringWithFormat("[%*d] [%.*s]", 6, 12, 2, "abcdef")->utf8(),
        printed("[%*d] [%.*s]", 6, 12, 2, "abcdef"));
}

// A format comes from a strings table; its widths and precisions stop at
// 65,536, so that no piece of text takes the process's memory or time.
TEST(StringFormat, WidthsAndPrecisionsStopAtTheLimit)
{
    // The totals count the text around the limited part. A negative star width means left
    // alignment, so the third case is 65,536 characters plus the bar. The fourth has 65,536
    // decimals after "1.", which makes 65,538.
    EXPECT_EQ(foundation::formatString("%999999999d", 7).size(), 65536u);
    EXPECT_EQ(foundation::formatString("%*d", 2000000000, 7).size(), 65536u);
    EXPECT_EQ(foundation::formatString("%*d|", -2000000000, 7).size(), 65537u);
    EXPECT_EQ(foundation::formatString("%.999999999f", 1.5).size(), 65538u);
    // A negative star precision counts as none given, so 7 prints normally. "%.d" means precision
    // zero, which prints nothing for the value 0, so the text ends at the bar.
    EXPECT_EQ(foundation::formatString("%.*d|%5d|%-3d|%.2f|%.d", -1, 7, 8, 9, 1.5, 0), "7|    8|9  |1.50|");
}

TEST(StringFormat, ObjectsPrintTheirDescription)
{
    auto number = NSNumber::create(42);
    EXPECT_EQ(NSString::stringWithFormat(
                  "%@ has %@ and %@", str("box").get(), number.get(), static_cast<NSObject*>(nullptr))
                  ->utf8(),
        "box has 42 and (null)");
    EXPECT_EQ(NSString::stringWithFormat("%@|%@", NSNumber::create(true).get(), NSNumber::create(2.5).get())
                  ->utf8(),
        "1|2.5");

    // Each level indents by four spaces, and only the string containing a space gets quotes.
    auto nested
        = NSDictionary::create({{str("list"), NSArray::create({NSNumber::create(1), str("two words")})}});
    EXPECT_EQ(NSString::stringWithFormat("%@", nested.get())->utf8(),
        "{\n    list = (\n        1,\n        \"two words\"\n    );\n}");

    // A bare NSObject prints its class name and address. The address differs between runs, so a
    // pattern is used.
    auto plain = class_createInstance(NSObject::classObject(), 0);
    std::string text = NSString::stringWithFormat("%@", plain.get())->utf8();
    EXPECT_TRUE(std::regex_match(text, std::regex("<NSObject: 0x[0-9a-f]+>"))) << text;
}

TEST(StringFormat, ArgumentTextIsNeverReadAsAFormat)
{
    auto hostile = str("%s%n%@%d");
    EXPECT_EQ(NSString::stringWithFormat("<%@>", hostile.get())->utf8(), "<%s%n%@%d>");
    EXPECT_EQ(NSString::stringWithFormat("<%s>", "%n%s")->utf8(), "<%n%s>");
    int untouched = 7;
    // The %n produces no text and leaves the integer it points to unchanged.
    EXPECT_EQ(NSString::stringWithFormat("a%nb", &untouched)->utf8(), "ab");
    EXPECT_EQ(untouched, 7) << "%n never writes";
}

// Runs the function with standard error going to a file, and answers what it wrote.
template <typename F> std::string captureStandardError(F function)
{
    auto path = std::filesystem::path(testing::TempDir()) / ("velmora-nslog-" + std::to_string(getpid()));
    // Flushes text already buffered, so it goes to the real standard error and not into the file.
    std::fflush(stderr);
    int saved = dup(2);
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    // Descriptor 2 now refers to the same open file, so this one is no longer needed.
    close(file);
    function();
    // Whatever the function left in the buffer must reach the file before descriptor 2 is
    // restored.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    return text;
}

TEST(NSLog, WritesOneLineWithDateProcessNameAndPid)
{
    rt::setProcessName("FoundationTests");
    std::string line = captureStandardError([] { NSLog("tapped %@ %d times", str("icon").get(), 3); });
    // The whole output has to match, so a second line would fail. Only the first number in the
    // brackets is captured, to be compared with the process id.
    std::regex format(
        R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} FoundationTests\[(\d+):\d+\] tapped icon 3 times\n)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, format)) << line;
    EXPECT_EQ(match[1].str(), std::to_string(getpid()));
}

} // namespace
