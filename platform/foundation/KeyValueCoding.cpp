/*
 * Looks up a value on an object by name and returns it as an object. The lookup asks the runtime
 * for a method first and for instance variables second, and a one-letter type code then decides
 * how the raw result is read. Scalars from both routes end in the same boxing function. A category
 * added at start-up makes the lookup answer to a message on NSObject.
 */
#include "KeyValueCoding.h"

#include <runtime/ClassBuilder.h>
#include <runtime/Log.h>

#include <cstring>
#include <string>

#include "NSNumber.h"
#include "NSString.h"

namespace foundation {
namespace {

// Boxes a scalar of the given encoding found at the address; nil for other types.
RefPtr<NSObject> boxScalar(char type, const void* address)
{
    // The argument only selects T. Copying the bytes avoids assuming that the address is aligned
    // for T or holds a declared T.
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

// Calls a getter that takes no argument and answers an object or a scalar.
RefPtr<NSObject> callGetter(const NSObject* object, SEL sel, Method method)
{
    IMP imp = method_getImplementation(method);
    id self = const_cast<NSObject*>(object);
    char type = method->implementationTypes[0];
    // The implementation must be called through a function type with its real return type, since
    // objects, integers and floating-point values come back in different ways. The switch
    // therefore picks T from the type code before the call is made.
    auto call = [&]<typename T>(T) { return reinterpret_cast<T (*)(id, SEL)>(imp)(self, sel); };
    switch (type) {
    case '@':
        return call(RefPtr<NSObject>());
    case 'B': {
        bool value = call(bool());
        return boxScalar(type, &value);
    }
    case 'c':
    case 'C': {
        // Signed and unsigned getters share one call because only the bits matter here; boxScalar
        // reads them again by type code. The byte 0xFF becomes -1 for 'c' and 255 for 'C'.
        char value = call(char());
        return boxScalar(type, &value);
    }
    case 'i':
    case 'I': {
        int value = call(int());
        return boxScalar(type, &value);
    }
    case 'q':
    case 'Q': {
        long long value = call(static_cast<long long>(0));
        return boxScalar(type, &value);
    }
    case 'd': {
        double value = call(double());
        return boxScalar(type, &value);
    }
    case 'f': {
        float value = call(float());
        return boxScalar(type, &value);
    }
    default:
        return nullptr;
    }
}

RefPtr<NSObject> valueForKeyMethod(id self, SEL, id key)
{
    // A key that is not a string, nil included, answers nil without a log line.
    auto name = dynamic_cast<const NSString*>(key);
    return name ? valueForKey(self, name->UTF8String()) : nullptr;
}

// The initializer runs for its side effect of adding the method; the flag itself is not read here.
[[maybe_unused]] const bool s_categoryAdded = rt::addCategory<NSObject>(
    [](rt::ClassBuilder<NSObject>& b) { b.implementation<&valueForKeyMethod>("valueForKey:"); });

} // namespace

RefPtr<NSObject> valueForKey(const NSObject* object, const char* key)
{
    if (!object || !key || !*key)
        return nullptr;
    Class cls = object_getClass(object);
    SEL getter = sel_registerName(key);
    // A method that takes arguments is passed over, because callGetter supplies only the receiver
    // and selector. The search then goes on to the instance variables.
    if (Method method = class_getInstanceMethod(cls, getter); method && getter->argumentCount == 0)
        return callGetter(object, getter, method);
    // For the key "name", "_name" is tried before "name", and the first variable found decides the
    // answer, even when its type cannot be boxed and the result is nil.
    for (std::string name : {std::string("_") + key, std::string(key)}) {
        Ivar ivar = class_getInstanceVariable(cls, name.c_str());
        if (!ivar)
            continue;
        id self = const_cast<NSObject*>(object);
        if (ivar->type[0] == '@')
            return object_getIvar(self, ivar);
        return boxScalar(ivar->type[0], ivar->address(self));
    }
    rt::logLine(
        std::string("valueForKey: ") + class_getName(cls) + " has no value for the key \"" + key + "\"");
    return nullptr;
}

} // namespace foundation
