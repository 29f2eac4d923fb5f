#include "PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "FileContents.h"
#include "NSArray.h"
#include "NSData.h"
#include "NSDate.h"
#include "NSDictionary.h"
#include "NSNumber.h"
#include "NSString.h"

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

RefPtr<NSObject> toObject(plist_t node, unsigned depth);

RefPtr<NSObject> arrayToObject(plist_t node, unsigned depth)
{
    NSArray::Objects objects;
    uint32_t size = plist_array_get_size(node);
    for (uint32_t i = 0; i < size; ++i) {
        auto object = toObject(plist_array_get_item(node, i), depth + 1);
        if (!object)
            return nullptr;
        objects.push_back(std::move(object));
    }
    return NSArray::create(std::move(objects));
}

// The key a dictionary value is filed under. libplist's own key getters abort
// the process on a key that holds a NUL (a binary list can spell one in
// UTF-16), so the key goes through a one-node binary list instead, which
// hands it back as a string with its length.
RefPtr<NSString> keyOf(plist_t value)
{
    plist_t key = plist_dict_item_get_key(value);
    if (!key || plist_get_node_type(key) != PLIST_KEY)
        return nullptr;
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
    return text ? NSString::create(std::string(text, textLength)) : nullptr;
}

RefPtr<NSObject> dictionaryToObject(plist_t node, unsigned depth)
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
        auto key = keyOf(value);
        auto object = toObject(value, depth + 1);
        if (!key || !object)
            return nullptr;
        entries.emplace_back(std::move(key), std::move(object));
    }
    return NSDictionary::create(std::move(entries));
}

RefPtr<NSObject> toObject(plist_t node, unsigned depth)
{
    if (!node || depth > maximumDepth)
        return nullptr;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return NSNumber::create(value != 0);
    }
    case PLIST_UINT: {
        // Integers are signed on the platform; the file holds them as 64 bits.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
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
        return text ? NSString::create(std::string(text, length)) : nullptr;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        auto* bytes = reinterpret_cast<const uint8_t*>(plist_get_data_ptr(node, &length));
        return NSData::create(std::span<const uint8_t>(bytes, bytes ? length : 0));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return NSDate::create(seconds + microseconds / 1e6);
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return NSDictionary::create(
            {{NSString::create("CF$UID"), NSNumber::createInteger(static_cast<int64_t>(value))}});
    }
    case PLIST_ARRAY:
        return arrayToObject(node, depth);
    case PLIST_DICT:
        return dictionaryToObject(node, depth);
    default:
        return nullptr;
    }
}

Node toNode(const NSObject* object, unsigned depth)
{
    if (!object || depth > maximumDepth)
        return nullptr;
    if (auto* dictionary = dynamic_cast<const NSDictionary*>(object)) {
        Node node(plist_new_dict());
        for (auto& [key, value] : *dictionary) {
            auto* name = dynamic_cast<const NSString*>(key.get());
            Node child = toNode(value.get(), depth + 1);
            if (!name || !child)
                return nullptr;
            plist_dict_set_item(node.get(), name->UTF8String(), child.release());
        }
        return node;
    }
    if (auto* array = dynamic_cast<const NSArray*>(object)) {
        Node node(plist_new_array());
        for (auto& element : *array) {
            Node child = toNode(element.get(), depth + 1);
            if (!child)
                return nullptr;
            plist_array_append_item(node.get(), child.release());
        }
        return node;
    }
    if (auto* string = dynamic_cast<const NSString*>(object))
        return Node(plist_new_string(string->UTF8String()));
    if (auto* number = dynamic_cast<const NSNumber*>(object)) {
        switch (number->kind()) {
        case NSNumber::Kind::Bool:
            return Node(plist_new_bool(number->boolValue()));
        case NSNumber::Kind::Integer:
            return Node(plist_new_uint(static_cast<uint64_t>(number->longLongValue())));
        case NSNumber::Kind::Real:
            return Node(plist_new_real(number->doubleValue()));
        }
    }
    if (auto* date = dynamic_cast<const NSDate*>(object)) {
        double interval = date->timeIntervalSinceReferenceDate();
        double seconds = std::floor(interval);
        if (!(seconds >= std::numeric_limits<int32_t>::min()
                && seconds <= std::numeric_limits<int32_t>::max()))
            return nullptr;
        auto microseconds = static_cast<int32_t>(std::lround((interval - seconds) * 1e6));
        if (microseconds == 1000000) {
            if (seconds == std::numeric_limits<int32_t>::max())
                return nullptr;
            seconds += 1;
            microseconds = 0;
        }
        return Node(plist_new_date(static_cast<int32_t>(seconds), microseconds));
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
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &raw);
    Node root(raw);
    return toObject(root.get(), 0);
}

RefPtr<NSObject> parse(std::string_view text)
{
    return parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<uint8_t>> serialize(const NSObject* root, Format format)
{
    Node node = toNode(root, 0);
    if (!node)
        return std::nullopt;
    char* raw = nullptr;
    uint32_t length = 0;
    if (format == Format::XML)
        plist_to_xml(node.get(), &raw, &length);
    else
        plist_to_bin(node.get(), &raw, &length);
    if (!raw)
        return std::nullopt;
    std::vector<uint8_t> bytes(raw, raw + length);
    if (format == Format::XML)
        plist_to_xml_free(raw);
    else
        plist_to_bin_free(raw);
    return bytes;
}

RefPtr<NSObject> read(const std::string& devicePath)
{
    auto contents = foundation::readFileContents(devicePath);
    return contents ? parse(*contents) : nullptr;
}

bool write(const NSObject* root, const std::string& devicePath, Format format, bool atomically)
{
    auto bytes = serialize(root, format);
    return bytes && foundation::writeFileContents(devicePath, *bytes, atomically);
}

} // namespace PropertyList
