/*
 * Builds 128-bit membership tables for ASCII characters and answers whether a character is in one.
 * Every set is filled by withCharacters, which the URL getters call with alphabets joined from the
 * two strings below and characterSetWithCharactersInString calls with the text of a string object.
 * Each URL getter keeps its set in a function-local static, so the table is built on the first
 * call and later calls share that object.
 */
#include "NSCharacterSet.h"

#include <string>

#include "NSString.h"

VM_DEFINE_CLASS(NSCharacterSet)

void NSCharacterSet::registerClass(rt::ClassBuilder<NSCharacterSet>& b)
{
    b.classMethod<&NSCharacterSet::URLUserAllowedCharacterSet>("URLUserAllowedCharacterSet");
    b.classMethod<&NSCharacterSet::URLPasswordAllowedCharacterSet>("URLPasswordAllowedCharacterSet");
    b.classMethod<&NSCharacterSet::URLHostAllowedCharacterSet>("URLHostAllowedCharacterSet");
    b.classMethod<&NSCharacterSet::URLPathAllowedCharacterSet>("URLPathAllowedCharacterSet");
    b.classMethod<&NSCharacterSet::URLQueryAllowedCharacterSet>("URLQueryAllowedCharacterSet");
    b.classMethod<&NSCharacterSet::URLFragmentAllowedCharacterSet>("URLFragmentAllowedCharacterSet");
    b.classMethod<&NSCharacterSet::characterSetWithCharactersInString>("characterSetWithCharactersInString:");
    b.method<&NSCharacterSet::characterIsMember>("characterIsMember:");
}

namespace {

// RFC 3986's unreserved characters and sub-delimiters.
const std::string unreserved = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
const std::string subDelimiters = "!$&'()*+,;=";

} // namespace

RefPtr<NSCharacterSet> NSCharacterSet::withCharacters(const char* characters)
{
    auto set = make<NSCharacterSet>();
    // Stops at the first zero byte, so a null pointer must not be passed; an empty string gives a
    // set with no members.
    for (const char* c = characters; *c; ++c) {
        // The cast matters where char is signed: a byte such as 0xC3 would be negative and pass
        // the test. UTF-8 bytes of 128 and above are skipped, so "é" adds nothing.
        if (static_cast<unsigned char>(*c) < 128)
            set->m_ascii.set(static_cast<unsigned char>(*c));
    }
    return set;
}

RefPtr<NSCharacterSet> NSCharacterSet::URLUserAllowedCharacterSet(Class)
{
    static auto set = withCharacters((unreserved + subDelimiters).c_str());
    return set;
}

RefPtr<NSCharacterSet> NSCharacterSet::URLPasswordAllowedCharacterSet(Class)
{
    static auto set = withCharacters((unreserved + subDelimiters).c_str());
    return set;
}

RefPtr<NSCharacterSet> NSCharacterSet::URLHostAllowedCharacterSet(Class)
{
    // The brackets and colon let an IPv6 literal such as [::1] stand unencoded.
    static auto set = withCharacters((unreserved + subDelimiters + ":[]").c_str());
    return set;
}

RefPtr<NSCharacterSet> NSCharacterSet::URLPathAllowedCharacterSet(Class)
{
    // The question mark is left out because in a path it would start the query.
    static auto set = withCharacters((unreserved + subDelimiters + ":@/").c_str());
    return set;
}

RefPtr<NSCharacterSet> NSCharacterSet::URLQueryAllowedCharacterSet(Class)
{
    static auto set = withCharacters((unreserved + subDelimiters + ":@/?").c_str());
    return set;
}

RefPtr<NSCharacterSet> NSCharacterSet::URLFragmentAllowedCharacterSet(Class)
{
    static auto set = withCharacters((unreserved + subDelimiters + ":@/?").c_str());
    return set;
}

RefPtr<NSCharacterSet> NSCharacterSet::characterSetWithCharactersInString(Class, const NSObject* object)
{
    // Nil or an object that is not a string ends as the empty set.
    auto* string = dynamic_cast<const NSString*>(object);
    return withCharacters(string ? string->UTF8String() : "");
}

bool NSCharacterSet::characterIsMember(unsigned short character) const
{
    // The range test has to come first, since bitset::test throws for a position of 128 or more.
    return character < 128 && m_ascii.test(character);
}
