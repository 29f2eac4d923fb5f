#pragma once

// libplist parses and frees nested values by recursion, so input nested
// deeper than the limit is refused before it reaches libplist.
//
// The binary form is a table of objects that refer to each other by number;
// walked here without recursion, each object once, measuring the longest
// chain of containers. A reference cycle has no depth and is refused. The
// walk also sees every dictionary key, and tells the nodes of a list that
// libplist would read as something else (BinaryNode).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace PropertyList {

// A binary list's object as libplist makes a node of it, where libplist
// would read it as something else: a set (an array), a UID (which has no
// object of its own), a UTF-16 string with a lone surrogate (dropped).
struct BinaryNode {
    enum class Kind { Other, Array, Dictionary, String, Set, UID, BrokenString } kind {Kind::Other};
    // A broken string as it is, its lone surrogates spelt as three bytes
    // each: not UTF-8, so it has no written form either.
    std::string text;
};

class BinaryDepth {
public:
    explicit BinaryDepth(std::span<const uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    bool nestsWithin(size_t limit);

    // Whether every dictionary key is a string without a NUL; meaningful once
    // nestsWithin holds.
    bool keysAreCStrings() const { return m_keysAreCStrings; }

    // When the list holds a set or a UTF-16 string with a lone surrogate
    // (which libplist reads as an array, and without the surrogate): the node
    // of every object libplist reads, in the order toObject visits them (a
    // dictionary's values, not its keys). Nothing for any other list, which
    // libplist reads as it is. Meaningful once nestsWithin holds.
    std::optional<std::vector<BinaryNode>> nodesOfListReadAsOthers() const;

private:
    BinaryNode nodeOf(uint64_t object) const;

    // A UTF-16 string's text when it holds a surrogate without its pair,
    // each such surrogate spelt as its three-byte form.
    bool utf16WithLoneSurrogate(uint8_t marker, uint64_t at, std::string& text) const;

    std::optional<uint64_t> readUnsigned(uint64_t offset, uint64_t size) const;

    bool readTrailer();

    std::optional<uint64_t> offsetOf(uint64_t object) const;

    // The count in an object's marker; a count of 15 says that it follows as
    // an integer object of 2^n bytes. `at` moves past it.
    std::optional<uint64_t> countOf(uint8_t marker, uint64_t& at) const;

    // Where an array's, a set's or a dictionary's references start and how
    // many there are (a dictionary lists its keys, then its values); none for
    // any other object.
    bool containerOf(uint64_t object, uint64_t& refs, uint64_t& count, bool& dictionary) const;

    // An ASCII or UTF-16 string object, each of whose characters is not 0.
    bool keysHoldNoNul(uint64_t refs, uint64_t keys) const;

    std::span<const uint8_t> m_bytes;
    uint64_t m_objectCount {0};
    uint64_t m_topObject {0};
    uint64_t m_offsetTable {0};
    uint8_t m_offsetSize {0};
    uint8_t m_referenceSize {0};
    bool m_keysAreCStrings {true};
};

} // namespace PropertyList
