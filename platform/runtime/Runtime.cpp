#include "Runtime.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_set>

#include "ClassBuilder.h"
#include "Exception.h"
#include "Log.h"

namespace rt {
namespace {

// Lives for the whole process: classes are never destroyed, and messages may
// still be sent while static objects are torn down at exit.
struct RuntimeState {
    std::shared_mutex lock; // classes, method tables, instance variables
    std::unordered_map<std::string, Class> classes;
    // Cache flushes walk this list and not the name table, since metaclasses and classes not yet
    // registered can have caches as well.
    std::vector<Class> allClasses; // with metaclasses and unregistered ones

    // Taken under `lock` (shared or exclusive): serialises cache writers.
    std::mutex cacheFillLock;
    std::vector<const MethodCache*> retiredCaches; // see MethodCache.h

    std::mutex selectorLock;
    // Selectors are compared by address, so a name must keep a single object at a fixed address.
    std::unordered_map<std::string, std::unique_ptr<objc_selector>> selectors;

    std::mutex encodingLock;
    std::unordered_set<std::string> encodings;

    // Recursive, because +initialize may send messages that initialise further classes, or reach
    // its own class again, on the same thread.
    std::recursive_mutex initializeLock;
    std::unordered_set<Class> initializing;
};

RuntimeState& state()
{
    static RuntimeState* s = new RuntimeState;
    return *s;
}

// Climbs to the root class and answers its metaclass, which createClass makes the isa of each
// metaclass below it.
Class rootMetaclass(Class superclass)
{
    if (!superclass)
        return nullptr;
    while (superclass->superclass)
        superclass = superclass->superclass;
    return superclass->isa();
}

// A class counts as inheriting from itself. A metaclass's chain runs through the root metaclass to
// the root class, so a change to the root matches metaclasses too.
bool inheritsFrom(Class cls, Class ancestor)
{
    for (; cls; cls = cls->superclass) {
        if (cls == ancestor)
            return true;
    }
    return false;
}

// The caller holds `lock` exclusively. A method added to a class may answer
// for that class and every class below it (for a root class, every
// metaclass too), so their caches start again from empty; a replaced
// implementation may be cached anywhere (changed is null).
void flushCachesLocked(Class changed)
{
    auto& s = state();
    std::lock_guard fill(s.cacheFillLock);
    for (Class cls : s.allClasses) {
        if (changed && !inheritsFrom(cls, changed))
            continue;
        const MethodCache* old = cls->methodCache.exchange(emptyMethodCache(), std::memory_order_acq_rel);
        // The empty table is shared by all classes and must not be retired.
        if (old != emptyMethodCache())
            s.retiredCaches.push_back(old);
    }
}

// The nearest definition wins, so a subclass's method hides an inherited one. The caller holds
// `lock`, shared or exclusive. The result stays usable afterwards, as nothing here removes a
// method.
Method findMethodLocked(Class cls, SEL sel)
{
    for (; cls; cls = cls->superclass) {
        auto it = cls->methods.find(sel);
        if (it != cls->methods.end())
            return it->second.get();
    }
    return nullptr;
}

} // namespace

// The pointer stays good for the whole process, since set elements do not move on rehashing and
// none is erased. Equal encodings share one pointer, which lets checkSendTypes compare two of them
// by address.
const char* internEncoding(const std::string& encoding)
{
    auto& s = state();
    std::lock_guard guard(s.encodingLock);
    return s.encodings.insert(encoding).first->c_str();
}

void setClass(NSObject* object, Class cls)
{
    object->m_isa = cls;
}

// Makes the class together with its metaclass, whose superclass chain runs parallel: for B under
// A, B's metaclass inherits from A's, so class methods are inherited just as instance methods are.
// The pair cannot be found by name until registerClass.
Class createClass(const char* name, Class superclass, NSObject* (*factory)())
{
    auto* meta = new objc_class;
    meta->name = name;
    meta->isMeta = true;
    auto* cls = new objc_class;
    cls->name = name;
    cls->superclass = superclass;
    cls->factory = factory;
    setClass(cls, meta);
    if (superclass) {
        meta->superclass = superclass->isa();
        setClass(meta, rootMetaclass(superclass));
    } else {
        // The root: class methods fall back to the root's instance methods.
        meta->superclass = cls;
        setClass(meta, meta);
    }
    auto& s = state();
    std::unique_lock guard(s.lock);
    s.allClasses.push_back(cls);
    s.allClasses.push_back(meta);
    return cls;
}

void registerClass(Class cls)
{
    auto& s = state();
    std::unique_lock guard(s.lock);
    cls->registered = true;
    // emplace leaves an existing entry alone, so the first class registered under a name keeps it.
    s.classes.emplace(cls->name, cls);
}

// Answers NO when the class itself already has the selector; a method that is only inherited gets
// overridden. Without separate implementation types, the declared ones serve for both.
BOOL addMethod(Class cls, SEL sel, IMP imp, const char* types, const char* implementationTypes)
{
    if (!cls || !sel || !imp)
        return NO;
    auto& s = state();
    std::unique_lock guard(s.lock);
    if (cls->methods.count(sel))
        return NO;
    auto method = std::make_unique<objc_method>();
    method->name = sel;
    method->imp.store(imp, std::memory_order_release);
    // Takes encodingLock inside `lock`, so code holding encodingLock must not ask for `lock`.
    method->types = internEncoding(types ? types : "");
    method->implementationTypes = implementationTypes ? internEncoding(implementationTypes) : method->types;
    cls->methods.emplace(sel, std::move(method));
    // Subclasses may have cached the inherited method that this one now hides, so the flush has to
    // come before the lock is let go.
    flushCachesLocked(cls);
    return YES;
}

// Looks in the class alone, without its superclasses and without touching the cache.
Method ownMethod(Class cls, SEL sel)
{
    if (!cls)
        return nullptr;
    std::shared_lock guard(state().lock);
    auto it = cls->methods.find(sel);
    return it == cls->methods.end() ? nullptr : it->second.get();
}

// Never answers null, because a missing method aborts. Initialisation comes first, as the lookup
// caches only in classes that have been initialised, and +initialize may itself add methods. The
// search begins at startClass, which need not be the receiver's own class.
Method methodForSendUncached(const NSObject* receiver, Class startClass, SEL sel)
{
    initializeForSend(receiver);
    Method method = lookUpMethodUncached(startClass, sel);
    if (!method)
        unrecognizedSelector(receiver, sel);
    return method;
}

Method lookUpMethodUncached(Class cls, SEL sel)
{
    if (!cls || !sel)
        return nullptr;
    auto& s = state();
    // Held through the fill, so no method can be added (and no cache
    // flushed) between finding the method and caching it.
    std::shared_lock guard(s.lock);
    Method method = findMethodLocked(cls, sel);
    // A class is cached once +initialize has run, so that a send found in the
    // cache never has to ask. A selector it does not answer is cached too,
    // without a method, as the platform's runtime does: asking again whether
    // it responds takes no lock.
    if (!cls->initialized.load(std::memory_order_acquire))
        return method;
    std::lock_guard fill(s.cacheFillLock);
    const MethodCache* cache = cls->methodCache.load(std::memory_order_relaxed);
    if (cache->find(sel))
        return method;
    const MethodCache* updated = addToMethodCache(
        cache, sel, method, method ? method->imp.load(std::memory_order_acquire) : nullptr);
    if (updated != cache) {
        cls->methodCache.store(updated, std::memory_order_release);
        if (cache != emptyMethodCache())
            s.retiredCaches.push_back(cache);
    }
    return method;
}

void addIvar(Class cls, std::unique_ptr<objc_ivar> ivar)
{
    std::unique_lock guard(state().lock);
    // Held by unique_ptr, so an Ivar already handed out stays valid when the vector grows.
    cls->ivars.push_back(std::move(ivar));
}

// Runs +initialize once per class, superclasses first. Other threads wait on initializeLock until
// it has finished, while the thread running it finds the class in `initializing` and passes.
void initializeClass(Class cls)
{
    if (!cls || cls->initialized.load(std::memory_order_acquire))
        return;
    initializeClass(cls->superclass);
    auto& s = state();
    std::lock_guard guard(s.initializeLock);
    // A message sent by +initialize to its own class goes through.
    if (cls->initialized.load(std::memory_order_acquire) || s.initializing.count(cls))
        return;
    s.initializing.insert(cls);
    // This send comes back through initializeForSend into initializeClass for the same class, so
    // the class must already be in `initializing`. A class without its own method runs the
    // inherited one, with itself as receiver.
    msgSend(cls, "initialize"_sel);
    s.initializing.erase(cls);
    // The metaclass is marked too, since class messages are cached there. Both flags wait until
    // +initialize has returned; set earlier, they would let other threads pass without waiting.
    cls->isa()->initialized.store(true, std::memory_order_release);
    cls->initialized.store(true, std::memory_order_release);
}

void initializeForSend(const NSObject* receiver)
{
    Class isa = receiver->isa();
    // When the isa is a metaclass the receiver is itself a class, and is the one to initialise.
    if (isa->isMeta)
        initializeClass(static_cast<Class>(const_cast<NSObject*>(receiver)));
    else
        initializeClass(isa);
}

// Gives "+[Name sel]" for a class receiver, "-[Name sel]" for an instance and "-[nil sel]" for
// null.
std::string describeMessage(const NSObject* receiver, SEL sel)
{
    Class isa = receiver ? receiver->isa() : nullptr;
    bool classMessage = isa && isa->isMeta;
    return std::string(classMessage ? "+[" : "-[") + (isa ? isa->name : "nil") + " " + sel_getName(sel) + "]";
}

void unrecognizedSelector(const NSObject* receiver, SEL sel)
{
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(receiver));
    raise("NSInvalidArgumentException",
        describeMessage(receiver, sel) + ": unrecognized selector sent to "
            + (receiver->isa()->isMeta ? "class " : "instance ") + address);
}

namespace {

// Splits an encoding into its types: "v@:{CGRect={CGPoint=dd}{CGSize=dd}}^@" gives
// "v", "@", ":", "{CGRect=...}", "^@". Offsets and qualifiers are dropped.
std::vector<std::string_view> encodingTypes(std::string_view encoding)
{
    // The views point into the encoding's characters, which must outlive them.
    std::vector<std::string_view> types;
    size_t i = 0;
    // Moves i past one type. The lambda receives itself as an argument so that it can recurse for
    // pointers: "^^d" is a single type.
    auto skipType = [&](auto& self) -> void {
        while (i < encoding.size() && std::strchr("rnoORV", encoding[i]))
            ++i;
        if (i >= encoding.size())
            return;
        char c = encoding[i++];
        if (c == '^') {
            self(self);
        } else if (c == '@' && i < encoding.size() && encoding[i] == '?') {
            // A block, "@?", is one type, not an object followed by something else.
            ++i;
        } else if (c == '{' || c == '(' || c == '[') {
            char close = c == '{' ? '}' : c == '(' ? ')' : ']';
            // Counts only brackets of the opening kind. In "{CGRect={CGPoint=dd}{CGSize=dd}}" the
            // depth runs 1, 2, 1, 2, 1, 0, and i stops just after the last brace. An unclosed
            // bracket ends with the string.
            for (int depth = 1; i < encoding.size() && depth; ++i) {
                if (encoding[i] == c)
                    ++depth;
                else if (encoding[i] == close)
                    --depth;
            }
        }
    };
    while (i < encoding.size()) {
        size_t start = i;
        skipType(skipType);
        types.push_back(encoding.substr(start, i - start));
        // Steps over the offset after a type, so "v16@0:8" yields "v", "@" and ":".
        while (i < encoding.size() && std::isdigit(static_cast<unsigned char>(encoding[i])))
            ++i;
    }
    return types;
}

bool isPointerType(std::string_view type)
{
    return type == "@" || type == "#" || type == ":" || type == "*" || type == "@?" || type.starts_with('^');
}

} // namespace

bool encodingFits(SEL sel, Method method, const char* callerTypes, unsigned argumentCount)
{
    auto caller = encodingTypes(callerTypes);
    auto callee = encodingTypes(method->implementationTypes);
    // A method declared with more arguments than its selector takes may be
    // sent with just the selector's arguments; never with fewer than that.
    bool declaredOnly = method->implementationTypes == method->types;
    bool countMatches = caller.size() == callee.size()
        || (declaredOnly && caller.size() < callee.size() && argumentCount == sel->argumentCount);
    bool matches = countMatches;
    for (size_t i = 0; matches && i < caller.size(); ++i)
        matches = caller[i] == callee[i] || (caller[i] == "N" && isPointerType(callee[i]));
    return matches;
}

void checkSendTypes(
    const NSObject* receiver, SEL sel, Method method, const char* callerTypes, unsigned argumentCount)
{
    if (encodingFits(sel, method, callerTypes, argumentCount))
        return;
    logLine(describeMessage(receiver, sel) + ": sent with types \"" + callerTypes
        + "\" but the method's encoding is \"" + method->implementationTypes + "\"");
    std::abort();
}

void wrongResultClass(const NSObject* receiver, SEL sel, const NSObject* result, const char* expected)
{
    logLine(describeMessage(receiver, sel) + ": answered " + objectLabel(result) + " where a " + expected
        + " was asked for");
    std::abort();
}

} // namespace rt

SEL sel_registerName(const char* name)
{
    if (!name)
        return nullptr;
    auto& s = rt::state();
    std::lock_guard guard(s.selectorLock);
    // Lookup and creation share one hold of the lock, so two threads registering the same name get
    // the same selector.
    auto& slot = s.selectors[name];
    if (!slot) {
        unsigned colons = 0;
        // Each colon takes one argument: "init" has 0 and "performSelector:withObject:" has 2.
        for (const char* p = name; *p; ++p)
            colons += *p == ':';
        slot.reset(new objc_selector {name, colons});
    }
    return slot.get();
}

const char* sel_getName(SEL sel)
{
    return sel ? sel->name.c_str() : "<null selector>";
}

Class objc_getClass(const char* name)
{
    if (!name)
        return nullptr;
    auto& s = rt::state();
    std::shared_lock guard(s.lock);
    auto it = s.classes.find(name);
    return it == s.classes.end() ? nullptr : it->second;
}

Class objc_lookUpClass(const char* name)
{
    return objc_getClass(name);
}

std::vector<Class> objc_copyClassList()
{
    auto& s = rt::state();
    std::shared_lock guard(s.lock);
    std::vector<Class> list;
    // A snapshot of the registered classes, without metaclasses and in no particular order.
    for (auto& entry : s.classes)
        list.push_back(entry.second);
    return list;
}

Class object_getClass(const NSObject* object)
{
    return object ? object->isa() : nullptr;
}
const char* object_getClassName(const NSObject* object)
{
    return object ? object->isa()->name.c_str() : "nil";
}
const char* class_getName(Class cls)
{
    return cls ? cls->name.c_str() : "nil";
}
Class class_getSuperclass(Class cls)
{
    return cls ? cls->superclass : nullptr;
}
BOOL class_isMetaClass(Class cls)
{
    return cls && cls->isMeta;
}
BOOL class_respondsToSelector(Class cls, SEL sel)
{
    return rt::lookUpMethod(cls, sel) != nullptr;
}

Class objc_allocateClassPair(Class superclass, const char* name, size_t)
{
    if (!name || objc_getClass(name))
        return nullptr;
    NSObject* (*factory)() = nullptr;
    // Takes the factory of the nearest ancestor that has one, so instances are built by that
    // class's C++ constructor. If there is none it stays null, and class_createInstance answers
    // nil.
    for (Class c = superclass; c && !factory; c = c->superclass)
        factory = c->factory;
    return rt::createClass(name, superclass, factory);
}

void objc_registerClassPair(Class cls)
{
    if (cls && !cls->registered)
        rt::registerClass(cls);
}

BOOL class_addMethod(Class cls, SEL sel, IMP imp, const char* types)
{
    // No implementation types are given, so checkSendTypes treats the encoding as declared only.
    return rt::addMethod(cls, sel, imp, types, nullptr);
}

Method class_getInstanceMethod(Class cls, SEL sel)
{
    return rt::lookUpMethod(cls, sel);
}
Method class_getClassMethod(Class cls, SEL sel)
{
    // Class methods are the instance methods of the metaclass.
    return cls ? rt::lookUpMethod(cls->isa(), sel) : nullptr;
}

IMP class_getMethodImplementation(Class cls, SEL sel)
{
    Method method = rt::lookUpMethod(cls, sel);
    return method ? method->imp.load(std::memory_order_acquire) : nullptr;
}

IMP method_getImplementation(Method method)
{
    return method ? method->imp.load(std::memory_order_acquire) : nullptr;
}
IMP method_setImplementation(Method method, IMP imp)
{
    if (!method || !imp)
        return nullptr;
    std::unique_lock guard(rt::state().lock);
    IMP old = method->imp.exchange(imp, std::memory_order_acq_rel);
    // A Method does not say which classes have cached it, so all caches are emptied. Exchange and
    // flush share the exclusive lock, so no lookup can cache the old implementation in between.
    rt::flushCachesLocked(nullptr);
    return old;
}
const char* method_getTypeEncoding(Method method)
{
    return method ? method->types : nullptr;
}
SEL method_getName(Method method)
{
    return method ? method->name : nullptr;
}

Ivar class_getInstanceVariable(Class cls, const char* name)
{
    if (!name)
        return nullptr;
    std::shared_lock guard(rt::state().lock);
    // A class's own variable is found before one of the same name in a superclass.
    for (; cls; cls = cls->superclass) {
        for (auto& ivar : cls->ivars) {
            if (ivar->name == name)
                return ivar.get();
        }
    }
    return nullptr;
}

const char* ivar_getName(Ivar ivar)
{
    return ivar ? ivar->name.c_str() : nullptr;
}
const char* ivar_getTypeEncoding(Ivar ivar)
{
    return ivar ? ivar->type : nullptr;
}
id object_getIvar(id object, Ivar ivar)
{
    return object && ivar ? ivar->object(object) : nullptr;
}

void object_setIvar(id object, Ivar ivar, id value)
{
    if (object && ivar && ivar->setObject)
        ivar->setObject(object, value);
}

RefPtr<NSObject> class_createInstance(Class cls, size_t)
{
    if (!cls || cls->isMeta)
        return nullptr;
    NSObject* (*factory)() = nullptr;
    for (Class c = cls; c && !factory; c = c->superclass)
        factory = c->factory;
    if (!factory)
        return nullptr;
    // Runs before the factory, so +initialize has been sent by the time the constructor starts.
    rt::initializeClass(cls);
    NSObject* object = factory();
    // The factory may come from an ancestor, so the isa is set to the class asked for.
    rt::setClass(object, cls);
    // A new object starts with a count of 1, which the RefPtr takes over; retaining it here would
    // leak it.
    return adoptRef(object);
}
