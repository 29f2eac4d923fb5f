/*
 * Turns objects into text. describe sends the description message, so a class can override the
 * answer, and a category on NSObject supplies the root one. describeNested walks arrays and
 * dictionaries by recursion, passing a growing depth, and leaves other non-string objects to
 * describe.
 */
#include "ObjectDescription.h"

#include <runtime/ClassBuilder.h>

#include <cstdio>

#include "NSArray.h"
#include "NSDictionary.h"
#include "NSString.h"

namespace foundation {
namespace {

std::string defaultDescription(const NSObject* object)
{
    Class isa = object->isa();
    // The isa of a class object is a metaclass; such an object is shown by its bare name, without
    // brackets or address.
    if (isa->isMeta)
        return class_getName(static_cast<Class>(const_cast<NSObject*>(object)));
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(object));
    return std::string("<") + class_getName(isa) + ": " + address + ">";
}

RefPtr<NSObject> rootDescription(id self, SEL)
{
    return NSString::create(defaultDescription(self));
}

[[maybe_unused]] const bool s_categoryAdded = rt::addCategory<NSObject>(
    [](rt::ClassBuilder<NSObject>& b) { b.implementation<&rootDescription>("description"); });

std::string indent(unsigned depth)
{
    return std::string(4 * depth, ' ');
}

std::string quotedIfNeeded(const std::string& text)
{
    // Empty text counts as not plain, so it shows as "" instead of vanishing. Bytes from 0x80 up
    // pass as word characters, which leaves UTF-8 letters unquoted, while a b becomes "a b".
    bool plain = !text.empty();
    for (unsigned char c : text) {
        bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '.' || c == '/' || c == '$' || c >= 0x80;
        plain = plain && word;
    }
    if (plain)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (c == '\n')
            quoted += "\\n";
        else
            quoted += c;
    }
    return quoted + "\"";
}

} // namespace

std::string describe(const NSObject* object)
{
    if (!object)
        return "(null)";
    auto text = msgSend<RefPtr<NSObject>>(object, "description"_sel);
    if (auto* string = dynamic_cast<const NSString*>(text.get()))
        return string->utf8();
    // Reached when the message returned nil or something other than a string.
    return defaultDescription(object);
}

std::string describeNested(const NSObject* object, unsigned depth)
{
    // The caller has already indented the opening bracket; depth places the elements, one level
    // deeper, and the closing bracket.
    if (auto* array = dynamic_cast<const NSArray*>(object)) {
        std::string text = "(\n";
        for (NSUInteger i = 0; i < array->count(); ++i) {
            text += indent(depth + 1) + describeNested(array->objects()[i].get(), depth + 1);
            text += i + 1 < array->count() ? ",\n" : "\n";
        }
        return text + indent(depth) + ")";
    }
    if (auto* dictionary = dynamic_cast<const NSDictionary*>(object)) {
        std::string text = "{\n";
        for (auto& [key, value] : *dictionary) {
            text += indent(depth + 1) + describeNested(key.get(), depth + 1) + " = "
                + describeNested(value.get(), depth + 1) + ";\n";
        }
        return text + indent(depth) + "}";
    }
    if (auto* string = dynamic_cast<const NSString*>(object))
        return quotedIfNeeded(string->utf8());
    return describe(object);
}

} // namespace foundation
