#pragma once

// The object runtime: classes registered by their platform names, interned
// selectors, method tables with type encodings for instances and (through
// metaclasses) for classes, instance variables by name, classes created at
// run time and associated objects.
//
// Locking: class and method tables are guarded by one reader-writer lock
// inside Runtime.cpp; every function here takes it as needed and may be
// called from any thread. Method implementations are swapped atomically, so
// a hook installed while another thread sends the message is seen whole. A
// send that finds its method in the class's cache takes no lock at all
// (MethodCache.h); adding a method empties the caches it could make stale.

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "MethodCache.h"
#include "Object.h"
#include "TypeEncoding.h"

using IMP = void (*)();

struct objc_selector {
    std::string name;
    unsigned argumentCount; // the number of colons
};

struct objc_method {
    SEL name;
    std::atomic<IMP> imp;
    const char* types; // as declared (interned)
    // The encoding of the C++ signature that imp really has, when known;
    // debug sends are checked against it (interned).
    const char* implementationTypes;
};
using Method = objc_method*;

struct objc_ivar {
    std::string name;
    const char* type;
    void* (*address)(id); // where the value lives in an instance
    id (*object)(id); // the object held, for object-typed variables
    // Stores an object (retained) in an object-typed variable; a value of
    // another class than the variable's stores nil.
    void (*setObject)(id, id);
};
using Ivar = const objc_ivar*;

struct objc_class : NSObject {
    std::string name;
    Class superclass {nullptr};
    bool isMeta {false};
    bool registered {false};
    // Builds an instance of the nearest compiled ancestor; null for classes
    // that cannot be instantiated themselves.
    NSObject* (*factory)() {nullptr};
    std::atomic<bool> initialized {false};

    std::unordered_map<SEL, std::unique_ptr<objc_method>> methods;
    std::vector<std::unique_ptr<objc_ivar>> ivars;

    // Read by sends without a lock; replaced under the runtime's locks.
    std::atomic<const rt::MethodCache*> methodCache {rt::emptyMethodCache()};
};

enum objc_AssociationPolicy : uintptr_t {
    OBJC_ASSOCIATION_ASSIGN = 0,
    OBJC_ASSOCIATION_RETAIN_NONATOMIC = 1,
    OBJC_ASSOCIATION_COPY_NONATOMIC = 3,
    OBJC_ASSOCIATION_RETAIN = 01401,
    OBJC_ASSOCIATION_COPY = 01403,
};

SEL sel_registerName(const char* name);
const char* sel_getName(SEL);

Class objc_getClass(const char* name);
Class objc_lookUpClass(const char* name);
Class object_getClass(const NSObject*);
const char* object_getClassName(const NSObject*);
const char* class_getName(Class);
Class class_getSuperclass(Class);
BOOL class_isMetaClass(Class);
BOOL class_respondsToSelector(Class, SEL);
std::vector<Class> objc_copyClassList();

// A new class and its metaclass, not yet visible by name; nil when the name
// is taken. Methods may be added before objc_registerClassPair.
Class objc_allocateClassPair(Class superclass, const char* name, size_t extraBytes);
void objc_registerClassPair(Class);

// Adds a method that the class itself does not have (an inherited one is
// overridden); NO when the class already has one for the selector.
BOOL class_addMethod(Class, SEL, IMP, const char* types);
Method class_getInstanceMethod(Class, SEL);
Method class_getClassMethod(Class, SEL);
IMP class_getMethodImplementation(Class, SEL);
IMP method_getImplementation(Method);
IMP method_setImplementation(Method, IMP);
const char* method_getTypeEncoding(Method);
SEL method_getName(Method);

Ivar class_getInstanceVariable(Class, const char* name);
const char* ivar_getName(Ivar);
const char* ivar_getTypeEncoding(Ivar);
// The object an object-typed variable holds (not retained); nil otherwise.
id object_getIvar(id, Ivar);
// Stores an object in an object-typed variable; nothing for other types.
void object_setIvar(id, Ivar, id value);

// An instance of the class, built by its nearest compiled ancestor.
RefPtr<NSObject> class_createInstance(Class, size_t extraBytes);

void objc_setAssociatedObject(id object, const void* key, id value, objc_AssociationPolicy);
RefPtr<NSObject> objc_getAssociatedObject(id object, const void* key);
void objc_removeAssociatedObjects(id object);

namespace rt {

// Adds a method whose implementation has a known C++ signature.
BOOL addMethod(Class, SEL, IMP, const char* types, const char* implementationTypes);
// The method a class holds itself, not an inherited one.
Method ownMethod(Class, SEL);
// Resolves a message through the superclass chain and caches the answer.
Method lookUpMethodUncached(Class, SEL);

// Resolves a message through the class's cache, lock-free when it is there.
inline Method lookUpMethod(Class cls, SEL sel)
{
    if (!cls || !sel)
        return nullptr;
    if (auto* cached = cls->methodCache.load(std::memory_order_acquire)->find(sel))
        return cached->method.load(std::memory_order_relaxed);
    return lookUpMethodUncached(cls, sel);
}
// The implementation a message to an instance of the class runs, through
// the class's cache as a send finds it; nil when there is none.
inline IMP implementationOf(Class cls, SEL sel)
{
    Method method = lookUpMethod(cls, sel);
    return method ? method->imp.load(std::memory_order_acquire) : nullptr;
}
void addIvar(Class, std::unique_ptr<objc_ivar>);
Class createClass(const char* name, Class superclass, NSObject* (*factory)());
void registerClass(Class);

// Sends +initialize to the class (after its superclasses) unless done.
void initializeClass(Class);
void initializeForSend(const NSObject* receiver);

// Whether code of these types (an encoding, as signatureEncoding gives it)
// may call or stand in for the method: the method's own types, or for a
// method declared with more arguments than its selector takes, the
// selector's. "N" (nil) fits any pointer.
bool encodingFits(SEL, Method, const char* types, unsigned argumentCount);

// Text for log lines: "-[Class selector]" or "+[Class selector]".
std::string describeMessage(const NSObject* receiver, SEL);

} // namespace rt

// Typed form of class_addMethod: the implementation's own signature is kept
// for the debug check of message sends.
template <typename R, typename Self, typename... Args>
BOOL class_addMethod(Class cls, SEL sel, R (*imp)(Self*, SEL, Args...), const char* types)
{
    static_assert(!rt::isObjectPointer<R>(), "methods return objects as RefPtr");
    return rt::addMethod(cls, sel, reinterpret_cast<IMP>(imp), types, rt::signatureEncoding<R, Args...>());
}
