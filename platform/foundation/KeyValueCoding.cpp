/*
 * Reads and writes an object's properties by key string, through accessor methods when the class
 * has them and through instance variables otherwise. The two public functions build candidate
 * names from the key, and the type encoding of whatever they find decides how a function pointer
 * is cast or memory is read. Scalars cross over as NSNumber objects by way of boxScalar and unbox.
 * The selectors added to NSObject lead back to the same functions, and a key without a match
 * leaves as a message, so that a class can answer it itself.
 */
#include "KeyValueCoding.h"

#include <runtime/ClassBuilder.h>
#include <runtime/Exception.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "NSNumber.h"
#include "NSString.h"

namespace foundation {
namespace {

// Boxes a scalar of the given encoding found at the address; nil for other types.
RefPtr<NSObject> boxScalar(char type, const void* address)
{
    // The argument only names T; its value is unused. The bytes are copied because the address is
    // untyped.
    auto load = [address]<typename T>(T) {
        T value;
        std::memcpy(&value, address, sizeof value);
        return value;
    };
    switch (type) {
    case 'B':
        return NSNumber::create(load(bool()));
    case 'c':
        return NSNumber::create(load(static_cast<signed char>(0)));
    case 'C':
        return NSNumber::create(load(static_cast<unsigned char>(0)));
    case 's':
        return NSNumber::create(load(short()));
    case 'S':
        return NSNumber::create(load(static_cast<unsigned short>(0)));
    case 'i':
        return NSNumber::create(load(int()));
    case 'I':
        return NSNumber::create(load(unsigned()));
    case 'q':
        return NSNumber::create(load(static_cast<long long>(0)));
    case 'Q':
        return NSNumber::create(load(static_cast<unsigned long long>(0)));
    case 'f':
        return NSNumber::create(double(load(float())));
    case 'd':
        return NSNumber::create(load(double()));
    default:
        return nullptr;
    }
}

bool isScalar(char type)
{
    // The first test is needed because strchr also finds the terminating zero, which would make
    // '\0' a scalar. The letters must match the cases of boxScalar and withScalarType.
    return type && std::strchr("BcCsSiIqQfd", type);
}

// Calls F with a zero of the C++ type that a scalar encoding stands for.
template <typename F> void withScalarType(char type, F&& f)
{
    // An encoding outside the list returns without calling f, which leaves callGetter's result nil
    // for a getter of a struct or void.
    switch (type) {
    case 'B':
        return f(bool());
    case 'c':
        return f(static_cast<signed char>(0));
    case 'C':
        return f(static_cast<unsigned char>(0));
    case 's':
        return f(short());
    case 'S':
        return f(static_cast<unsigned short>(0));
    case 'i':
        return f(int());
    case 'I':
        return f(unsigned());
    case 'q':
        return f(static_cast<long long>(0));
    case 'Q':
        return f(static_cast<unsigned long long>(0));
    case 'f':
        return f(float());
    case 'd':
        return f(double());
    }
}

// The scalar a value stands for, asked of it as the platform asks
// (boolValue, longLongValue...): an object that cannot answer is an
// unrecognized selector.
template <typename T> T unbox(const NSObject* value)
{
    // bool comes first because is_unsigned_v<bool> is true as well. The integer branches ask for
    // the widest type and then narrow: 300 written to an unsigned char becomes 44.
    if constexpr (std::is_same_v<T, bool>)
        return msgSend<bool>(value, "boolValue"_sel);
    else if constexpr (std::is_floating_point_v<T>)
        return T(msgSend<double>(value, "doubleValue"_sel));
    else if constexpr (std::is_unsigned_v<T>)
        return T(msgSend<unsigned long long>(value, "unsignedLongLongValue"_sel));
    else
        return T(msgSend<long long>(value, "longLongValue"_sel));
}

// Calls a getter that takes no argument and answers an object or a scalar.
RefPtr<NSObject> callGetter(const NSObject* object, SEL sel, Method method)
{
    IMP imp = method_getImplementation(method);
    id self = const_cast<NSObject*>(object);
    // The encoding starts with the return type, so its first character chooses the signature to
    // call through.
    char type = method->implementationTypes[0];
    if (type == '@')
        return reinterpret_cast<RefPtr<NSObject> (*)(id, SEL)>(imp)(self, sel);
    RefPtr<NSObject> boxed;
    withScalarType(type, [&]<typename T>(T) {
        // The cast must name the method's real return type, since a call through a different
        // function type is undefined.
        T value = reinterpret_cast<T (*)(id, SEL)>(imp)(self, sel);
        boxed = boxScalar(type, &value);
    });
    return boxed;
}

// The type of a setter's one argument: what follows "v@:" (offsets aside).
char argumentType(Method method)
{
    std::string types = method->implementationTypes;
    // "v24@0:8q16" becomes "v@:q"; "@:" is found at 1 and the type at 3. Without an argument the
    // answer is '\0', which isScalar refuses.
    std::erase_if(types, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    auto receiver = types.find("@:");
    return receiver == std::string::npos || receiver + 2 >= types.size() ? '\0' : types[receiver + 2];
}

std::string capitalized(const char* key)
{
    std::string name = key;
    // Changes the first letter alone, so "fileName" gives "FileName". The public functions reject
    // an empty key before they come here.
    name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// A getter or setter found by name, if it has the shape key-value access
// can call.
Method methodNamed(Class cls, const std::string& name, unsigned arguments)
{
    SEL sel = sel_registerName(name.c_str());
    // A method without a type string counts as absent, because callGetter and callSetter could not
    // choose a cast for it; the search then goes on to the next name.
    Method method = sel->argumentCount == arguments ? class_getInstanceMethod(cls, sel) : nullptr;
    return method && method->implementationTypes ? method : nullptr;
}

Ivar instanceVariable(Class cls, const char* key)
{
    std::string Key = capitalized(key);
    for (const std::string& name : {"_" + std::string(key), "_is" + Key, std::string(key), "is" + Key}) {
        if (Ivar ivar = class_getInstanceVariable(cls, name.c_str()))
            return ivar;
    }
    return nullptr;
}

void setNil(NSObject* object, const char* key)
{
    // Sent as a message, so a class with its own setNilValueForKey: can store a value of its
    // choice instead of raising.
    msgSend(object, "setNilValueForKey:"_sel, NSString::create(key));
}

void callSetter(NSObject* object, SEL sel, Method method, NSObject* value, const char* key)
{
    IMP imp = method_getImplementation(method);
    char type = argumentType(method);
    if (type == '@') {
        reinterpret_cast<void (*)(id, SEL, id)>(imp)(object, sel, value);
        return;
    }
    // An argument that is neither an object nor a listed scalar, such as a struct, leaves the
    // setter uncalled and raises nothing.
    if (!isScalar(type))
        return;
    if (!value)
        return setNil(object, key);
    withScalarType(type,
        [&]<typename T>(T) { reinterpret_cast<void (*)(id, SEL, T)>(imp)(object, sel, unbox<T>(value)); });
}

void setIvar(NSObject* object, Ivar ivar, NSObject* value, const char* key)
{
    char type = ivar->type[0];
    if (type == '@')
        return object_setIvar(object, ivar, value);
    if (!isScalar(type))
        return;
    if (!value)
        return setNil(object, key);
    withScalarType(type, [&]<typename T>(T) {
        // Converted before the variable is touched, so an object that cannot answer raises while
        // the old value is still in place.
        T scalar = unbox<T>(value);
        std::memcpy(ivar->address(object), &scalar, sizeof scalar);
    });
}

std::string keyOf(const NSObject* key)
{
    auto* name = dynamic_cast<const NSString*>(key);
    // A nil key and a key that is not a string both read "(null)" in the message.
    return name ? name->utf8() : std::string("(null)");
}

// "[<Class 0x...> selector]: ...", as the platform words these reasons.
std::string prefix(const NSObject* object, const char* selector)
{
    std::string label = rt::objectLabel(object);
    // Turns a label such as "<Thing: 0x10>" into "<Thing 0x10>". The label must contain a colon,
    // as erase throws when find has no position to give.
    label.erase(label.find(':'), 1);
    return "[" + label + " " + selector + "]: ";
}

[[noreturn]] void notCompliant(const NSObject* object, const char* selector, const NSObject* key)
{
    rt::raise("NSUnknownKeyException",
        prefix(object, selector) + "this class is not key value coding-compliant for the key " + keyOf(key)
            + ".");
}

RefPtr<NSObject> valueForKeyMethod(id self, SEL, id key)
{
    auto name = dynamic_cast<const NSString*>(key);
    // A nil or non-string key goes on as null, which skips the search and ends in
    // valueForUndefinedKey: with a nil key.
    return valueForKey(self, name ? name->UTF8String() : nullptr);
}

void setValueForKeyMethod(id self, SEL, id value, id key)
{
    auto name = dynamic_cast<const NSString*>(key);
    setValueForKey(self, value, name ? name->UTF8String() : nullptr);
}

RefPtr<NSObject> valueForUndefinedKey(id self, SEL, id key)
{
    // Does not return, so no value is needed here.
    notCompliant(self, "valueForUndefinedKey:", key);
}

void setValueForUndefinedKey(id self, SEL, id, id key)
{
    notCompliant(self, "setValue:forUndefinedKey:", key);
}

void setNilValueForKey(id self, SEL, id key)
{
    rt::raise("NSInvalidArgumentException",
        prefix(self, "setNilValueForKey") + "could not set nil as the value for the key " + keyOf(key) + ".");
}

// The initializer registers the methods during static initialization; the constant exists only to
// make it run.
[[maybe_unused]] const bool s_categoryAdded = rt::addCategory<NSObject>([](rt::ClassBuilder<NSObject>& b) {
    b.implementation<&valueForKeyMethod>("valueForKey:");
    b.implementation<&setValueForKeyMethod>("setValue:forKey:");
    b.implementation<&valueForUndefinedKey>("valueForUndefinedKey:");
    b.implementation<&setValueForUndefinedKey>("setValue:forUndefinedKey:");
    b.implementation<&setNilValueForKey>("setNilValueForKey:");
});

} // namespace

RefPtr<NSObject> valueForKey(const NSObject* object, const char* key)
{
    if (!object)
        return nullptr;
    if (key && *key) {
        Class cls = object_getClass(object);
        std::string Key = capitalized(key);
        // For "open" the names are getOpen, open, isOpen and _open. The first one that takes no
        // argument and has a type string wins, even if it answers nil.
        for (const std::string& name : {"get" + Key, std::string(key), "is" + Key, "_" + std::string(key)}) {
            if (Method method = methodNamed(cls, name, 0))
                return callGetter(object, sel_registerName(name.c_str()), method);
        }
        if (Ivar ivar = instanceVariable(cls, key)) {
            id self = const_cast<NSObject*>(object);
            if (ivar->type[0] == '@')
                return object_getIvar(self, ivar);
            // A variable of an unlisted type, such as a struct, reads as nil and not as an
            // undefined key.
            return boxScalar(ivar->type[0], ivar->address(self));
        }
    }
    return msgSend<RefPtr<NSObject>>(
        object, "valueForUndefinedKey:"_sel, key ? NSString::create(key) : RefPtr<NSString>());
}

void setValueForKey(NSObject* object, NSObject* value, const char* key)
{
    if (!object)
        return;
    if (key && *key) {
        Class cls = object_getClass(object);
        std::string Key = capitalized(key);
        // The colon belongs to the selector's name and goes with the one argument asked for:
        // "size" tries setSize: and then _setSize:.
        for (const std::string& name : {"set" + Key + ":", "_set" + Key + ":"}) {
            if (Method method = methodNamed(cls, name, 1))
                return callSetter(object, sel_registerName(name.c_str()), method, value, key);
        }
        if (Ivar ivar = instanceVariable(cls, key))
            return setIvar(object, ivar, value, key);
    }
    msgSend(object, "setValue:forUndefinedKey:"_sel, value, key ? NSString::create(key) : RefPtr<NSString>());
}

} // namespace foundation
