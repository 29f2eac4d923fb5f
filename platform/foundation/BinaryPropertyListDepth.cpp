/*
 * Walks the object table of a binary property list with explicit stacks, to bound its nesting,
 * check its dictionary keys and list the nodes that libplist would read differently. nestsWithin
 * must run first: it reads the trailer into the members that the other lookups depend on, and
 * refuses cycles, on which nodesOfListReadAsOthers would never end. An object number leads through
 * the offset table to a marker byte, whose high four bits give the kind and, for strings and
 * containers, whose low four give the count.
 */
#include "BinaryPropertyListDepth.h"

#include <algorithm>

#include "UTF8.h"

namespace PropertyList {

bool BinaryDepth::nestsWithin(size_t limit)
{
    if (!readTrailer())
        return false;
    enum : int32_t { unvisited = -1, visiting = -2 };
    // Zero or more is a finished object's height in levels, a leaf counting as 1. readTrailer has
    // checked that the offset table fits in the input, so the input's length bounds this
    // allocation.
    std::vector<int32_t> height(m_objectCount, unvisited);
    struct Frame {
        uint64_t object;
        uint64_t refs; // offset of the first reference
        uint64_t count;
        uint64_t next;
        int32_t tallest;
    };
    std::vector<Frame> stack;
    auto enter = [&](uint64_t object) {
        Frame frame {object, 0, 0, 0, 0};
        bool dictionary = false;
        if (!containerOf(object, frame.refs, frame.count, dictionary))
            return false;
        if (dictionary && m_keysAreCStrings)
            m_keysAreCStrings = keysHoldNoNul(frame.refs, frame.count / 2);
        height[object] = visiting;
        stack.push_back(frame);
        // The stack holds the chain from the top object down, leaves included: an array holding a
        // string needs a limit of 2.
        return stack.size() <= limit;
    };
    if (m_topObject >= m_objectCount || !enter(m_topObject))
        return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.count) {
            height[frame.object] = frame.tallest + 1;
            int32_t finished = height[frame.object];
            stack.pop_back();
            if (!stack.empty())
                stack.back().tallest = std::max(stack.back().tallest, finished);
            continue;
        }
        auto child = readUnsigned(frame.refs + frame.next++ * m_referenceSize, m_referenceSize);
        // An object still being visited is on the stack, so meeting it again closes a cycle.
        if (!child || *child >= m_objectCount || height[*child] == visiting)
            return false;
        // A shared object is not walked again; its height stands in for the walk. With a limit of
        // 4, two open frames and a height of 3 make 5 and are refused.
        if (height[*child] >= 0) {
            if (stack.size() + size_t(height[*child]) > limit)
                return false;
            frame.tallest = std::max(frame.tallest, height[*child]);
            continue;
        }
        // enter may reallocate the stack, so frame must not be used after it.
        if (!enter(*child))
            return false;
    }
    return true;
}

std::optional<std::vector<BinaryNode>> BinaryDepth::nodesOfListReadAsOthers() const
{
    bool readAsOthers = false;
    for (uint64_t object = 0; object < m_objectCount && !readAsOthers; ++object) {
        auto kind = nodeOf(object).kind;
        readAsOthers = kind == BinaryNode::Kind::Set || kind == BinaryNode::Kind::BrokenString;
    }
    if (!readAsOthers)
        return std::nullopt;
    std::vector<BinaryNode> nodes;
    struct Frame {
        uint64_t refs;
        uint64_t next;
        uint64_t end;
    };
    std::vector<Frame> stack;
    auto visit = [&](uint64_t object) {
        nodes.push_back(nodeOf(object));
        uint64_t refs = 0, count = 0;
        bool dictionary = false;
        // A dictionary starts at the second half of its references: with 3 entries, references 0
        // to 2 are keys and 3 to 5 are the values visited.
        if (containerOf(object, refs, count, dictionary) && count)
            stack.push_back({refs, dictionary ? count / 2 : 0, count});
    };
    visit(m_topObject);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.end) {
            stack.pop_back();
            continue;
        }
        auto child = readUnsigned(frame.refs + frame.next++ * m_referenceSize, m_referenceSize);
        if (!child || *child >= m_objectCount)
            return std::vector<BinaryNode>();
        visit(*child);
    }
    return nodes;
}

BinaryNode BinaryDepth::nodeOf(uint64_t object) const
{
    using Kind = BinaryNode::Kind;
    auto offset = offsetOf(object);
    if (!offset)
        return {};
    uint8_t marker = m_bytes[*offset];
    switch (marker >> 4) {
    case 0x5:
        return {Kind::String, {}};
    case 0x6: {
        std::string text;
        return utf16WithLoneSurrogate(marker, *offset + 1, text) ? BinaryNode {Kind::BrokenString, text}
                                                                 : BinaryNode {Kind::String, {}};
    }
    case 0x8:
        return {Kind::UID, {}};
    case 0xA:
        return {Kind::Array, {}};
    case 0xC:
        return {Kind::Set, {}};
    case 0xD:
        return {Kind::Dictionary, {}};
    default:
        return {};
    }
}

bool BinaryDepth::utf16WithLoneSurrogate(uint8_t marker, uint64_t at, std::string& text) const
{
    auto units = countOf(marker, at);
    if (!units || at > m_bytes.size() || (m_bytes.size() - at) / 2 < *units)
        return false;
    auto unit = [&](uint64_t i) { return uint16_t(m_bytes[at + 2 * i] << 8 | m_bytes[at + 2 * i + 1]); };
    bool lone = false;
    for (uint64_t i = 0; i < *units; ++i) {
        uint16_t u = unit(i);
        bool high = u >= 0xD800 && u <= 0xDBFF;
        bool low = u >= 0xDC00 && u <= 0xDFFF;
        // A pair makes one character: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, and
        // the extra step passes over its second half.
        if (high && i + 1 < *units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            foundation::appendUTF8(text, 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (high || low) {
            // The three-byte pattern is written by hand: 0xD800 becomes 0xED 0xA0 0x80.
            lone = true;
            text += char(0xE0 | (u >> 12));
            text += char(0x80 | ((u >> 6) & 0x3F));
            text += char(0x80 | (u & 0x3F));
        } else {
            foundation::appendUTF8(text, u);
        }
    }
    return lone;
}

std::optional<uint64_t> BinaryDepth::readUnsigned(uint64_t offset, uint64_t size) const
{
    // The offset is compared first so that the subtraction cannot wrap; adding offset and size
    // instead could overflow on numbers taken from the input.
    if (size == 0 || size > 8 || offset > m_bytes.size() || m_bytes.size() - offset < size)
        return std::nullopt;
    uint64_t value = 0;
    for (uint64_t i = 0; i < size; ++i)
        value = value << 8 | m_bytes[offset + i];
    return value;
}

bool BinaryDepth::readTrailer()
{
    constexpr size_t header = 8;
    constexpr size_t trailer = 32;
    if (m_bytes.size() < header + trailer)
        return false;
    uint64_t at = m_bytes.size() - trailer;
    m_offsetSize = m_bytes[at + 6];
    m_referenceSize = m_bytes[at + 7];
    auto count = readUnsigned(at + 8, 8);
    auto top = readUnsigned(at + 16, 8);
    auto table = readUnsigned(at + 24, 8);
    // Both sizes must be 1 to 8: later code divides by the reference size, and readUnsigned takes
    // at most 8 bytes. Dividing the room before the trailer, instead of multiplying the count,
    // avoids overflow and lets offsetOf multiply freely for an object below the count.
    if (!count || !top || !table || m_offsetSize == 0 || m_offsetSize > 8 || m_referenceSize == 0
        || m_referenceSize > 8 || *table > at || (at - *table) / m_offsetSize < *count)
        return false;
    m_objectCount = *count;
    m_topObject = *top;
    m_offsetTable = *table;
    return true;
}

std::optional<uint64_t> BinaryDepth::offsetOf(uint64_t object) const
{
    auto offset = readUnsigned(m_offsetTable + object * m_offsetSize, m_offsetSize);
    if (!offset || *offset >= m_bytes.size())
        return std::nullopt;
    return offset;
}

std::optional<uint64_t> BinaryDepth::countOf(uint8_t marker, uint64_t& at) const
{
    uint64_t count = marker & 0x0F;
    if (count != 0x0F)
        return count;
    if (at >= m_bytes.size() || m_bytes[at] >> 4 != 0x1)
        return std::nullopt;
    // For example 0xDF 0x10 0x14 is a dictionary of 20: 0x10 announces 2^0 = 1 byte, and the
    // position moves on by 2. Sizes above 8 fail in readUnsigned.
    uint64_t size = uint64_t(1) << (m_bytes[at] & 0x0F);
    auto value = readUnsigned(at + 1, size);
    if (value)
        at += 1 + size;
    return value;
}

bool BinaryDepth::containerOf(uint64_t object, uint64_t& refs, uint64_t& count, bool& dictionary) const
{
    auto offset = offsetOf(object);
    if (!offset)
        return false;
    uint8_t marker = m_bytes[*offset];
    uint8_t kind = marker >> 4;
    refs = *offset + 1;
    count = 0;
    dictionary = kind == 0xD;
    // Any other object succeeds with no references, so the walk treats it as a leaf and not as a
    // failure.
    if (kind != 0xA && kind != 0xC && kind != 0xD)
        return true;
    auto counted = countOf(marker, refs);
    if (!counted)
        return false;
    count = *counted;
    uint64_t references = dictionary ? 2 : 1;
    // The first test keeps count * references in the last one from overflowing.
    if (count > m_bytes.size() / references || refs > m_bytes.size()
        || (m_bytes.size() - refs) / m_referenceSize < count * references)
        return false;
    count *= references;
    return true;
}

bool BinaryDepth::keysHoldNoNul(uint64_t refs, uint64_t keys) const
{
    for (uint64_t i = 0; i < keys; ++i) {
        auto key = readUnsigned(refs + i * m_referenceSize, m_referenceSize);
        auto offset = key && *key < m_objectCount ? offsetOf(*key) : std::nullopt;
        if (!offset)
            return false;
        uint8_t marker = m_bytes[*offset];
        uint64_t unit = marker >> 4 == 0x5 ? 1 : marker >> 4 == 0x6 ? 2 : 0;
        uint64_t at = *offset + 1;
        auto length = unit ? countOf(marker, at) : std::nullopt;
        if (!length || at > m_bytes.size() || (m_bytes.size() - at) / unit < *length)
            return false;
        for (uint64_t c = 0; c < *length; ++c) {
            const uint8_t* character = &m_bytes[at + c * unit];
            // A UTF-16 unit is NUL only if both its bytes are 0, so 'A' as 0x00 0x41 passes.
            if (character[0] == 0 && (unit == 1 || character[1] == 0))
                return false;
        }
    }
    return true;
}

} // namespace PropertyList
