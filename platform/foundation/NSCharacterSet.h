#pragma once

// Sets of characters, as far as URLs need them: the platform's sets of the
// characters each part of a URL may hold as they are, and sets made of the
// characters of a string. Membership is decided for ASCII characters; every
// other character is outside each set, so percent-encoding always encodes it.

#include <runtime/ClassBuilder.h>

#include <bitset>

class NSCharacterSet : public NSObject {
    VM_DECLARE_CLASS(NSCharacterSet, NSObject)
public:
    static RefPtr<NSCharacterSet> URLUserAllowedCharacterSet(Class);
    static RefPtr<NSCharacterSet> URLPasswordAllowedCharacterSet(Class);
    static RefPtr<NSCharacterSet> URLHostAllowedCharacterSet(Class);
    static RefPtr<NSCharacterSet> URLPathAllowedCharacterSet(Class);
    static RefPtr<NSCharacterSet> URLQueryAllowedCharacterSet(Class);
    static RefPtr<NSCharacterSet> URLFragmentAllowedCharacterSet(Class);
    static RefPtr<NSCharacterSet> characterSetWithCharactersInString(Class, const NSObject* string);
    static RefPtr<NSCharacterSet> withCharacters(const char* characters);

    bool characterIsMember(unsigned short character) const;
    bool contains(unsigned char byte) const { return byte < 128 && m_ascii.test(byte); }

protected:
    NSCharacterSet() = default;

private:
    std::bitset<128> m_ascii;
};
