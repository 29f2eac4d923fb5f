#include "PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "BinaryPropertyListDepth.h"
#include "FileContents.h"
#include "NSArray.h"
#include "NSData.h"
#include "NSDate.h"
#include "NSDictionary.h"
#include "NSLog.h"
#include "NSNumber.h"
#include "NSString.h"
#include "PropertyListValues.h"
#include "UTF8.h"
#include "XMLPropertyListShape.h"

namespace PropertyList {
namespace {

// Deeper nesting is refused rather than allowed to exhaust the stack (a
// collection that holds itself would otherwise never end).
constexpr unsigned maximumDepth = 512;

struct NodeDeleter {
    void operator()(void* node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

struct MallocDeleter {
    void operator()(void* memory) const { std::free(memory); }
};
template <typename T> using Malloced = std::unique_ptr<T, MallocDeleter>;

bool isKindOf(const BinaryNode& binary, plist_type type)
{
    using Kind = BinaryNode::Kind;
    switch (binary.kind) {
    case Kind::Array:
    case Kind::Set:
        return type == PLIST_ARRAY;
    case Kind::Dictionary:
        return type == PLIST_DICT;
    case Kind::String:
    case Kind::BrokenString:
        return type == PLIST_STRING;
    case Kind::UID:
        return type == PLIST_UID;
    case Kind::Other:
        return type != PLIST_ARRAY && type != PLIST_DICT && type != PLIST_STRING && type != PLIST_UID;
    }
    return false;
}

// The kinds of the XML elements, in the order their nodes are visited; none
// for the binary form, which may instead tell its nodes (BinaryNode).
class ElementReader {
public:
    ElementReader(const std::vector<Element>* elements, bool keysAreCStrings,
        const std::vector<BinaryNode>* binaryNodes = nullptr)
        : m_elements(elements)
        , m_keysAreCStrings(keysAreCStrings)
        , m_binaryNodes(binaryNodes)
    {
    }
    // The binary list's node being visited; nothing when none are told, and
    // an empty node when they ran out (the tree is not the list's).
    std::optional<std::optional<BinaryNode>> takeBinary()
    {
        if (!m_binaryNodes)
            return std::nullopt;
        if (m_nextBinary == m_binaryNodes->size())
            return std::optional<BinaryNode>();
        return std::optional((*m_binaryNodes)[m_nextBinary++]);
    }
    // Whether every dictionary key is known to hold no NUL.
    bool keysAreCStrings() const { return m_keysAreCStrings; }
    // Other for the binary form; nothing once the elements are used up.
    std::optional<Element> take()
    {
        if (!m_elements)
            return Element::Other;
        if (m_next == m_elements->size())
            return std::nullopt;
        return (*m_elements)[m_next++];
    }
    bool isFinished() const
    {
        return (!m_elements || m_next == m_elements->size())
            && (!m_binaryNodes || m_nextBinary == m_binaryNodes->size());
    }

private:
    const std::vector<Element>* m_elements;
    bool m_keysAreCStrings;
    const std::vector<BinaryNode>* m_binaryNodes;
    size_t m_next {0};
    size_t m_nextBinary {0};
};

RefPtr<NSObject> toObject(plist_t node, unsigned depth, ElementReader&);

// A dictionary that came as an array of keys and values.
RefPtr<NSObject> pairsToDictionary(plist_t node, unsigned depth, ElementReader& reader)
{
    uint32_t size = plist_array_get_size(node);
    NSDictionary::Entries entries;
    entries.reserve(size / 2);
    // libplist drops a last key that has no value.
    if (size % 2) {
        plist_t last = plist_array_get_item(node, size - 1);
        if (plist_get_node_type(last) != PLIST_STRING)
            return nullptr;
    }
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(node, &iterator);
    std::unique_ptr<void, decltype(&free)> freed(iterator, &free);
    auto next = [&] {
        plist_t item = nullptr;
        plist_array_next_item(node, iterator, &item);
        return item;
    };
    for (uint32_t i = 0; i < size; i += 2) {
        if (i + 1 == size) {
            if (reader.take() != Element::Key)
                return nullptr;
            break;
        }
        plist_t key = next();
        if (reader.take() != Element::Key || !key || plist_get_node_type(key) != PLIST_STRING)
            return nullptr;
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(key, &length);
        plist_t item = next();
        auto value = item ? toObject(item, depth + 1, reader) : nullptr;
        if (!text || !value)
            return nullptr;
        entries.emplace_back(NSString::create(std::string(text, length)), std::move(value));
    }
    return NSDictionary::create(std::move(entries));
}

// libplist hands out an integer's 64 bits alike for -1 and 2^64 - 1 and tells
// them apart only in what it writes: the binary form spells an integer above
// the signed range in 16 bytes (marker 0x14) and a signed one in 8 (0x13).
bool isUnsignedAboveSignedRange(plist_t node)
{
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &raw, &length);
    if (!raw)
        return false;
    constexpr uint32_t firstObject = 8; // after "bplist00"
    bool wide = length > firstObject && static_cast<uint8_t>(raw[firstObject]) == 0x14;
    plist_to_bin_free(raw);
    return wide;
}

// plist_new_uint makes every integer a signed one; an integer above that
// range is made the way libplist reads one, from its written form.
Node unsignedNode(uint64_t value)
{
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><integer>" + std::to_string(value)
        + "</integer></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &node);
    return Node(node);
}

// libplist keeps a date as a double but hands it out and takes it as whole
// seconds and microseconds, losing the sign of a fraction before 2001 and the
// last digits of any other. A one-node binary list, written and read by
// libplist, carries the double itself: marker 0x33 after the header, then its
// 8 bytes, big-endian.
constexpr size_t dateMarkerOffset = 8; // after "bplist00"

std::optional<double> dateOf(plist_t node)
{
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &raw, &length);
    if (!raw)
        return std::nullopt;
    std::optional<double> interval;
    if (length >= dateMarkerOffset + 9 && static_cast<uint8_t>(raw[dateMarkerOffset]) == 0x33) {
        uint64_t bits = 0;
        for (size_t i = 1; i <= 8; ++i)
            bits = bits << 8 | static_cast<uint8_t>(raw[dateMarkerOffset + i]);
        interval = std::bit_cast<double>(bits);
    }
    plist_to_bin_free(raw);
    return interval;
}

Node dateNode(double interval)
{
    Node zero(plist_new_date(0, 0));
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_bin(zero.get(), &raw, &length);
    if (!raw)
        return nullptr;
    plist_t node = nullptr;
    if (length >= dateMarkerOffset + 9 && static_cast<uint8_t>(raw[dateMarkerOffset]) == 0x33) {
        auto bits = std::bit_cast<uint64_t>(interval);
        for (size_t i = 8; i >= 1; --i, bits >>= 8)
            raw[dateMarkerOffset + i] = static_cast<char>(bits & 0xFF);
        plist_from_bin(raw, length, &node);
    }
    plist_to_bin_free(raw);
    return Node(node);
}

RefPtr<NSObject> arrayToObject(plist_t node, unsigned depth, ElementReader& reader)
{
    NSArray::Objects objects;
    uint32_t size = plist_array_get_size(node);
    objects.reserve(size);
    // In order, by an iterator: libplist finds an item by its index from the
    // first one, which made a list of 100,000 items take a minute.
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(node, &iterator);
    std::unique_ptr<void, decltype(&free)> freed(iterator, &free);
    for (uint32_t i = 0; i < size; ++i) {
        plist_t item = nullptr;
        plist_array_next_item(node, iterator, &item);
        auto object = item ? toObject(item, depth + 1, reader) : nullptr;
        if (!object)
            return nullptr;
        objects.push_back(std::move(object));
    }
    return NSArray::create(std::move(objects));
}

// The key a dictionary value is filed under. libplist's own key getter
// aborts the process on a key that holds a NUL (a binary list can spell one),
// so such a key goes through a one-node binary list instead, which hands it
// back as a string with its length; that costs two conversions, so keys known
// to hold none take the getter.
RefPtr<NSString> keyOf(plist_t value, bool isCString)
{
    plist_t key = plist_dict_item_get_key(value);
    if (!key || plist_get_node_type(key) != PLIST_KEY)
        return nullptr;
    if (isCString) {
        char* raw = nullptr;
        plist_get_key_val(key, &raw);
        Malloced<char> text(raw);
        return text ? RefPtr(NSString::create(text.get())) : nullptr;
    }
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_bin(key, &raw, &length);
    if (!raw)
        return nullptr;
    plist_t rawString = nullptr;
    plist_from_bin(raw, length, &rawString);
    plist_to_bin_free(raw);
    Node string(rawString);
    if (!string || plist_get_node_type(string.get()) != PLIST_STRING)
        return nullptr;
    uint64_t textLength = 0;
    const char* text = plist_get_string_ptr(string.get(), &textLength);
    return text ? RefPtr(NSString::create(std::string(text, textLength))) : nullptr;
}

RefPtr<NSObject> dictionaryToObject(plist_t node, unsigned depth, ElementReader& reader)
{
    plist_dict_iter rawIterator = nullptr;
    plist_dict_new_iter(node, &rawIterator);
    Malloced<void> iterator(rawIterator);
    if (!iterator)
        return nullptr;
    NSDictionary::Entries entries;
    for (;;) {
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator.get(), nullptr, &value);
        if (!value)
            break;
        auto key = keyOf(value, reader.keysAreCStrings());
        auto object = toObject(value, depth + 1, reader);
        if (!key || !object)
            return nullptr;
        entries.emplace_back(std::move(key), std::move(object));
    }
    return NSDictionary::create(std::move(entries));
}

RefPtr<NSObject> valueReadAsOther(plist_t node, const BinaryNode&, unsigned depth, ElementReader&);

RefPtr<NSObject> toObject(plist_t node, unsigned depth, ElementReader& reader)
{
    if (!node || depth > maximumDepth)
        return nullptr;
    auto element = reader.take();
    plist_type type = plist_get_node_type(node);
    if (auto binary = reader.takeBinary()) {
        if (!*binary || !isKindOf(**binary, type))
            return nullptr;
        if ((*binary)->kind == BinaryNode::Kind::Set || (*binary)->kind == BinaryNode::Kind::BrokenString)
            return valueReadAsOther(node, **binary, depth, reader);
    }
    if (element == Element::Dictionary && type == PLIST_ARRAY)
        return pairsToDictionary(node, depth, reader);
    // libplist reads a key anywhere but before a dictionary's value as a string.
    if (!element || element == Element::Dictionary)
        return nullptr;
    switch (type) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return NSNumber::create(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        if (value > uint64_t(std::numeric_limits<int64_t>::max()) && isUnsignedAboveSignedRange(node))
            return NSNumber::createUnsignedInteger(value);
        return NSNumber::createInteger(static_cast<int64_t>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return NSNumber::create(value);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return text ? RefPtr(NSString::create(std::string(text, length))) : nullptr;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        auto* bytes = reinterpret_cast<const uint8_t*>(plist_get_data_ptr(node, &length));
        return NSData::create(std::span<const uint8_t>(bytes, bytes ? length : 0));
    }
    case PLIST_DATE: {
        auto interval = dateOf(node);
        return interval ? RefPtr(NSDate::create(*interval)) : nullptr;
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return PropertyListUID::create(value);
    }
    case PLIST_ARRAY:
        return arrayToObject(node, depth, reader);
    case PLIST_DICT:
        return dictionaryToObject(node, depth, reader);
    default:
        return nullptr;
    }
}

RefPtr<NSObject> valueReadAsOther(
    plist_t node, const BinaryNode& binary, unsigned depth, ElementReader& reader)
{
    if (binary.kind == BinaryNode::Kind::BrokenString)
        return NSString::create(binary.text);
    auto array = dynamicDowncast<NSArray>(arrayToObject(node, depth, reader));
    return array ? PropertyListSet::create(array->objects()) : nullptr;
}

// libplist takes a string as a C string and its binary writer re-encodes it
// from UTF-8, so a string holding a NUL, or bytes that are not UTF-8 (a binary
// list's ASCII string may hold any byte), would be written cut or changed.
// Such a string has no form here: the write fails rather than change the file.
const char* writableText(const NSString& string)
{
    const std::string& text = string.utf8();
    if (text.find('\0') != std::string::npos || !foundation::isValidUTF8(text))
        return nullptr;
    return text.c_str();
}

// With a shape (the XML form), dictionaries become arrays of keys and values
// and the shape records the kind of every node in the order libplist writes them.
Node toNode(const NSObject* object, unsigned depth, std::vector<Element>* shape)
{
    if (!object || depth > maximumDepth)
        return nullptr;
    if (dynamic_cast<const PropertyListUID*>(object) || dynamic_cast<const PropertyListSet*>(object))
        return nullptr;
    auto* dictionary = dynamic_cast<const NSDictionary*>(object);
    if (shape)
        shape->push_back(dictionary ? Element::Dictionary : Element::Other);
    if (dictionary) {
        Node node(shape ? plist_new_array() : plist_new_dict());
        for (auto& [key, value] : *dictionary) {
            auto* name = dynamic_cast<const NSString*>(key.get());
            const char* text = name ? writableText(*name) : nullptr;
            if (!text)
                return nullptr;
            if (shape) {
                shape->push_back(Element::Key);
                plist_array_append_item(node.get(), plist_new_string(text));
            }
            Node child = toNode(value.get(), depth + 1, shape);
            if (!child)
                return nullptr;
            if (shape)
                plist_array_append_item(node.get(), child.release());
            else
                plist_dict_set_item(node.get(), text, child.release());
        }
        return node;
    }
    if (auto* array = dynamic_cast<const NSArray*>(object)) {
        Node node(plist_new_array());
        for (auto& element : *array) {
            Node child = toNode(element.get(), depth + 1, shape);
            if (!child)
                return nullptr;
            plist_array_append_item(node.get(), child.release());
        }
        return node;
    }
    if (auto* string = dynamic_cast<const NSString*>(object)) {
        const char* text = writableText(*string);
        return text ? Node(plist_new_string(text)) : nullptr;
    }
    if (auto* number = dynamic_cast<const NSNumber*>(object)) {
        switch (number->kind()) {
        case NSNumber::Kind::Bool:
            return Node(plist_new_bool(number->boolValue()));
        case NSNumber::Kind::Integer:
            return Node(plist_new_uint(static_cast<uint64_t>(number->longLongValue())));
        case NSNumber::Kind::UnsignedInteger:
            return unsignedNode(number->unsignedLongLongValue());
        case NSNumber::Kind::Real:
            return Node(plist_new_real(number->doubleValue()));
        }
    }
    if (auto* date = dynamic_cast<const NSDate*>(object)) {
        double interval = date->timeIntervalSinceReferenceDate();
        // libplist writes an XML date to the second, and only a date it can
        // spell as one (the years around 2001 that 32 bits of seconds reach).
        bool inXML = interval == std::floor(interval) && interval >= std::numeric_limits<int32_t>::min()
            && interval <= std::numeric_limits<int32_t>::max();
        if (shape && !inXML)
            return nullptr;
        return dateNode(interval);
    }
    if (auto* data = dynamic_cast<const NSData*>(object))
        return Node(plist_new_data(reinterpret_cast<const char*>(data->data().data()), data->length()));
    return nullptr;
}

// libplist takes an XML list whose closing tag was cut off; a file cut short
// is refused as a whole.
bool endsWhole(std::string_view text)
{
    if (text.starts_with("bplist"))
        return true;
    size_t end = text.find_last_not_of(" \t\r\n");
    return end != std::string_view::npos && text.substr(0, end + 1).ends_with("</plist>");
}

} // namespace

RefPtr<NSObject> parse(std::span<const uint8_t> bytes)
{
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max() || !endsWhole(text))
        return nullptr;
    plist_t raw = nullptr;
    std::optional<ArrayShapedXML> shaped;
    std::optional<std::vector<BinaryNode>> binaryNodes;
    bool keysAreCStrings = false;
    if (text.starts_with("bplist")) {
        // The root and the innermost value are one level more than the values' nesting.
        BinaryDepth binary(bytes);
        if (!binary.nestsWithin(maximumDepth + 1))
            return nullptr;
        keysAreCStrings = binary.keysAreCStrings();
        binaryNodes = binary.nodesOfListReadAsOthers();
        plist_from_memory(text.data(), static_cast<uint32_t>(text.size()), &raw);
    } else {
        // <plist> and the innermost leaf are two levels more.
        shaped = dictionariesAsArrays(text, maximumDepth + 2);
        if (!shaped || shaped->text.size() > std::numeric_limits<uint32_t>::max())
            return nullptr;
        plist_from_memory(shaped->text.data(), static_cast<uint32_t>(shaped->text.size()), &raw);
    }
    Node root(raw);
    ElementReader reader(
        shaped ? &shaped->elements : nullptr, keysAreCStrings, binaryNodes ? &*binaryNodes : nullptr);
    auto object = toObject(root.get(), 0, reader);
    return reader.isFinished() ? object : nullptr;
}

RefPtr<NSObject> parse(std::string_view text)
{
    return parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<uint8_t>> serialize(const NSObject* root, Format format)
{
    std::vector<Element> shape; // stays empty for the binary form
    Node tree = toNode(root, 0, format == Format::XML ? &shape : nullptr);
    if (!tree)
        return std::nullopt;
    char* raw = nullptr;
    uint32_t length = 0;
    if (format == Format::Binary) {
        plist_to_bin(tree.get(), &raw, &length);
        if (!raw)
            return std::nullopt;
        std::vector<uint8_t> bytes(raw, raw + length);
        plist_to_bin_free(raw);
        return bytes;
    }
    plist_to_xml(tree.get(), &raw, &length);
    if (!raw)
        return std::nullopt;
    auto text = arraysAsDictionaries(std::string_view(raw, length), shape);
    plist_to_xml_free(raw);
    if (!text)
        return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

RefPtr<NSObject> read(const std::string& devicePath)
{
    auto contents = foundation::readFileContents(devicePath);
    return contents ? parse(*contents) : nullptr;
}

bool write(const NSObject* root, const std::string& devicePath, Format format, bool atomically,
    std::vector<uint8_t>* written)
{
    auto bytes = serialize(root, format);
    if (!bytes) {
        NSLog("Property list not written to %s: a value has no property list form", devicePath.c_str());
        return false;
    }
    if (!foundation::writeFileContents(devicePath, *bytes, atomically)) {
        NSLog("Property list not written to %s: the file could not be written (%s)", devicePath.c_str(),
            std::strerror(errno));
        return false;
    }
    if (written)
        *written = std::move(*bytes);
    return true;
}

} // namespace PropertyList
