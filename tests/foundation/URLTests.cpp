/*
 * Checks which strings NSURL accepts as URLs and that percent-encoding with a chosen character set
 * turns arbitrary text into a valid host. Both tests run a table of cases through URLWithString or
 * fromString and read the parts back; the host comes out decoded, while absoluteString keeps the
 * spelling it was given. Refusal shows as nil.
 */
#include <gtest/gtest.h>

#include <foundation/NSCharacterSet.h>
#include <foundation/NSString.h>
#include <foundation/NSURL.h>

namespace {

TEST(URLTest, OnlyValidURLStringsMakeAURL)
{
    struct Case {
        const char* string;
        bool valid;
        const char* scheme = nullptr;
        const char* host = nullptr;
    };
    // An @ in plain form splits off the user, so the host of the facetime case is example.com,
    // while %40 is part of the host and decodes to @. A bare + or bracket passes, but a space, a
    // second # or a % without two hexadecimal digits makes the whole string invalid.
    const Case cases[] = {
        {"tel://4155550100", true, "tel", "4155550100"},
        {"tel://+1(415)555-0100", true, "tel", "+1(415)555-0100"},
        {"tel://%2B1%20%28415%29%20555-0100", true, "tel", "+1 (415) 555-0100"},
        {"facetime://someone@example.com", true, "facetime", "example.com"},
        {"facetime-audio://someone%40example.com", true, "facetime-audio", "someone@example.com"},
        {"http://example.com/a/b?c=d#e", true, "http", "example.com"},
        {"tel://+1 (415) 555-0100", false},
        {"tel://#31#4155550100", false},
        {"tel://*#06#", false},
        {"tel://%zz", false},
        {"tel://50%", false},
        {"tel://caf\xc3\xa9", false},
        {"tel://a\"b", false},
        {"tel://a<b>", false},
        {"tel://a{b}", false},
        {"tel://a|b", false},
        {"tel://a\\b", false},
        {"tel://a^b", false},
        {"tel://a`b", false},
        {"tel://a\nb", false},
    };
    for (auto& c : cases) {
        auto url = NSURL::URLWithString(nullptr, NSString::create(c.string).get());
        EXPECT_EQ(bool(url), c.valid) << c.string;
        if (!url || !c.valid)
            continue;
        EXPECT_EQ(url->absoluteString()->utf8(), c.string);
        EXPECT_EQ(url->scheme()->utf8(), c.scheme);
        EXPECT_EQ(url->host()->utf8(), c.host) << c.string;
    }
    EXPECT_FALSE(NSURL::URLWithString(nullptr, nullptr));
    // An object that is not a string is answered with nil.
    EXPECT_FALSE(NSURL::URLWithString(nullptr, NSCharacterSet::URLHostAllowedCharacterSet(nullptr).get()));
    // The explicit length of 8 takes in the NUL after the seven characters; without it the string
    // would end at the 1 and hold no NUL.
    EXPECT_FALSE(NSURL::URLWithString(nullptr,
        NSString::create(std::string("tel://1\0"
                                     "2",
                             8))
            .get()));
}

TEST(URLTest, PercentEncodingKeepsOnlyTheAllowedCharacters)
{
    // Narrower than the host set, which lets + through: with these characters + becomes %2B and
    // the brackets become %28 and %29.
    auto unreserved = NSCharacterSet::withCharacters(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
    struct Case {
        const char* identifier;
        const char* encoded;
    };
    const Case cases[] = {
        {"+1 (415) 555-0100", "%2B1%20%28415%29%20555-0100"},
        {"#31#4155550100", "%2331%234155550100"},
        {"*#06#", "%2A%2306%23"},
        {"a/b?c=d@e", "a%2Fb%3Fc%3Dd%40e"},
        {"caf\xc3\xa9", "caf%C3%A9"},
        {"", ""},
    };
    for (auto& c : cases) {
        auto encoded = msgSend<RefPtr<NSString>>(NSString::create(c.identifier),
            "stringByAddingPercentEncodingWithAllowedCharacters:"_sel, unreserved.get());
        ASSERT_TRUE(encoded);
        EXPECT_EQ(encoded->utf8(), c.encoded);
        auto url = NSURL::fromString(std::string("tel://") + c.encoded);
        ASSERT_TRUE(url) << "an encoded identifier always makes a URL: " << c.identifier;
        EXPECT_EQ(url->host()->utf8(), c.identifier) << "and the whole identifier is the host";
        EXPECT_FALSE(url->query());
        EXPECT_FALSE(url->fragment());
        auto decoded = msgSend<RefPtr<NSString>>(encoded, "stringByRemovingPercentEncoding"_sel);
        EXPECT_EQ(decoded->utf8(), c.identifier);
    }
    EXPECT_FALSE(msgSend<RefPtr<NSString>>(NSString::create("%zz"), "stringByRemovingPercentEncoding"_sel));
    // %C3 is well spelled but decodes to a UTF-8 lead byte with nothing behind it, so the result
    // is not text and nil comes back.
    EXPECT_FALSE(msgSend<RefPtr<NSString>>(NSString::create("%C3"), "stringByRemovingPercentEncoding"_sel));
    auto host = NSCharacterSet::URLHostAllowedCharacterSet(nullptr);
    EXPECT_TRUE(msgSend<bool>(host, "characterIsMember:"_sel, static_cast<unsigned short>('+')));
    EXPECT_FALSE(msgSend<bool>(host, "characterIsMember:"_sel, static_cast<unsigned short>('#')));
    EXPECT_FALSE(msgSend<bool>(host, "characterIsMember:"_sel, static_cast<unsigned short>(0xE9)));
}

} // namespace
