/*
 * Carries objects through their end and supplies the root class's methods. destroyObject marks the
 * object, cuts its weak references and sends dealloc; the root dealloc ends in disposeObject,
 * which drops associations and deletes. Associations live in one process-wide table keyed by
 * object address, and their values are released only after its lock is let go. The functions near
 * the end are the message forms, which registerClass binds to their selectors.
 */
#include "Object.h"

#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "ClassBuilder.h"
#include "Log.h"
#include "WeakPtr.h"

namespace rt {
namespace {

// First weak references and associated objects are rare; one lock each is
// enough.
std::mutex& weakLock()
{
    // Allocated once and never deleted, so objects destroyed while the process exits still find a
    // working lock.
    static auto* lock = new std::mutex;
    return *lock;
}

struct Association {
    objc_AssociationPolicy policy;
    // A plain pointer: the table owns a reference to it only when retains() says so for the policy
    // stored beside it.
    id value;
};

struct AssociationTable {
    std::mutex lock;
    std::unordered_map<const NSObject*, std::map<const void*, Association>> objects;
};

AssociationTable& associations()
{
    static auto* table = new AssociationTable;
    return *table;
}

bool retains(objc_AssociationPolicy policy)
{
    // The copy policies count as retaining too, since the table owns the copy.
    return policy != OBJC_ASSOCIATION_ASSIGN;
}

void releaseAll(const std::vector<Association>& old)
{
    for (auto& association : old) {
        if (retains(association.policy) && association.value)
            association.value->release();
    }
}

} // namespace

void WeakControl::clear()
{
    // The target is nulled before the wait. In the other order a reader could enter after the wait
    // and still pick up the old pointer.
    m_target.store(nullptr, std::memory_order_seq_cst);
    // A reader inside holds the target for a compare-and-swap at most.
    while (m_readers.load(std::memory_order_seq_cst))
        std::this_thread::yield();
}

WeakControl* weakControlFor(const NSObject* object)
{
    WeakControl* control = object->m_weak.load(std::memory_order_acquire);
    if (control)
        return control;
    // A weak reference taken while dealloc runs is nil from the start.
    if (object->isDeallocating()) {
        // One control with a null target serves all such late requests; none is attached to the
        // dying object.
        static WeakControl* gone = new WeakControl(nullptr);
        return gone;
    }
    std::lock_guard guard(weakLock());
    // Read again under the lock, because another thread may have installed a control since the
    // first look. Without this, two controls could exist and destroyObject would clear only one.
    control = object->m_weak.load(std::memory_order_acquire);
    if (!control) {
        control = new WeakControl(object);
        object->m_weak.store(control, std::memory_order_release);
    }
    return control;
}

void markHasAssociations(const NSObject* object)
{
    // Lets disposeObject skip the table and its lock for objects that never had an association.
    // Removing the last association leaves the flag set, which costs one fruitless lookup.
    object->m_hasAssociations.store(true, std::memory_order_release);
}

void destroyObject(const NSObject* object)
{
    // From here tryRetain refuses the object, so no weak reader can revive it while dealloc runs.
    object->m_refCount.store(NSObject::deallocating, std::memory_order_release);
    // Nothing else can reach the object's control now (taking one needs a
    // reference), so it is read and cleared without an exchange.
    if (WeakControl* control = object->m_weak.load(std::memory_order_acquire)) {
        object->m_weak.store(nullptr, std::memory_order_release);
        // Returns once no reader is inside, so the object's memory can go afterwards.
        control->clear();
        control->release();
    }
    // Through the runtime, so that a class's own dealloc (or a hook on it) runs.
    if (object->isa())
        msgSend(object, "dealloc"_sel);
    else
        disposeObject(object);
}

void disposeObject(const NSObject* object)
{
    // Must precede the delete: the table is keyed by address, and a new object at the same address
    // would otherwise inherit these entries.
    if (object->m_hasAssociations.load(std::memory_order_acquire))
        objc_removeAssociatedObjects(const_cast<NSObject*>(object));
    delete object;
}

} // namespace rt

// Takes a reference only while the object is alive. A count of 1 becomes 2; a count of 0, or one
// with the deallocating bit, is left alone and answers false. A failed exchange reloads count, so
// both conditions are tested again before the next try.
bool NSObject::tryRetain() const
{
    uint32_t count = m_refCount.load(std::memory_order_relaxed);
    while (count && !(count & deallocating)) {
        if (m_refCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

NSObject::~NSObject() = default;

// A nil value removes the association. The copy is made before the lock is taken, as a copy method
// may use associations itself and the mutex is not recursive. A value that does not answer copy is
// retained as it is.
void objc_setAssociatedObject(id object, const void* key, id value, objc_AssociationPolicy policy)
{
    if (!object || !key)
        return;
    RefPtr<NSObject> stored = value;
    if (value && (policy == OBJC_ASSOCIATION_COPY || policy == OBJC_ASSOCIATION_COPY_NONATOMIC)) {
        if (respondsToSelector(value, "copy"_sel))
            stored = msgSend<RefPtr<NSObject>>(value, "copy"_sel);
    }
    std::vector<rt::Association> old;
    {
        auto& table = rt::associations();
        std::lock_guard guard(table.lock);
        auto& entries = table.objects[object];
        auto it = entries.find(key);
        if (it != entries.end()) {
            // Kept with its own policy, which decides whether it is released even when the new
            // policy differs.
            old.push_back(it->second);
            entries.erase(it);
        }
        if (stored) {
            // The table's own reference, besides the one stored drops on return. Setting the same
            // retained value again, from a count of 1, goes to 2 in stored, 3 here, 2 after
            // releaseAll and 1 at the end, never touching zero.
            if (rt::retains(policy))
                stored->retain();
            entries.emplace(key, rt::Association {policy, stored.get()});
            rt::markHasAssociations(object);
        }
        // The lookup by subscript above creates an empty map for a new object; it is not left
        // behind.
        if (entries.empty())
            table.objects.erase(object);
    }
    // Released outside the lock: a value's destruction may associate again.
    rt::releaseAll(old);
}

RefPtr<NSObject> objc_getAssociatedObject(id object, const void* key)
{
    if (!object)
        return nullptr;
    auto& table = rt::associations();
    std::lock_guard guard(table.lock);
    auto found = table.objects.find(object);
    if (found == table.objects.end())
        return nullptr;
    auto it = found->second.find(key);
    // The reference is taken under the lock, so another thread replacing a retained value cannot
    // free it between the lookup and the return.
    return it == found->second.end() ? nullptr : RefPtr<NSObject>(it->second.value);
}

void objc_removeAssociatedObjects(id object)
{
    std::vector<rt::Association> old;
    {
        auto& table = rt::associations();
        std::lock_guard guard(table.lock);
        auto found = table.objects.find(object);
        if (found == table.objects.end())
            return;
        for (auto& entry : found->second)
            old.push_back(entry.second);
        table.objects.erase(found);
    }
    rt::releaseAll(old);
}

// The root class's own methods.
namespace {

RefPtr<NSObject> alloc(Class cls)
{
    return class_createInstance(cls, 0);
}
RefPtr<NSObject> newObject(Class cls)
{
    // Calls alloc directly, not as a message. The answer is whatever init returns, which may be
    // another object or nil.
    return msgSend<RefPtr<NSObject>>(alloc(cls), "init"_sel);
}
void initialize(Class)
{
}
Class classOfClass(Class cls)
{
    return cls;
}
BOOL instancesRespondToSelector(Class cls, SEL sel)
{
    return class_respondsToSelector(cls, sel);
}

} // namespace

VM_DEFINE_CLASS(NSObject)

namespace {

RefPtr<NSObject> initMethod(id self, SEL)
{
    return self;
}
RefPtr<NSObject> selfMethod(id self, SEL)
{
    return self;
}
Class classMethod(id self, SEL)
{
    return object_getClass(self);
}
Class superclassMethod(id self, SEL)
{
    return class_getSuperclass(object_getClass(self));
}
BOOL respondsToSelectorMethod(id self, SEL, SEL sel)
{
    return class_respondsToSelector(object_getClass(self), sel);
}
BOOL isKindOfClassMethod(id self, SEL, Class cls)
{
    // Ends before comparing a null class, so asking about a nil class answers NO.
    for (Class c = object_getClass(self); c; c = c->superclass) {
        if (c == cls)
            return YES;
    }
    return NO;
}
BOOL isMemberOfClassMethod(id self, SEL, Class cls)
{
    return object_getClass(self) == cls;
}
BOOL isEqualMethod(id self, SEL, id other)
{
    return self->isEqual(other);
}
unsigned long hashMethod(id self, SEL)
{
    return self->hash();
}
unsigned long retainCountMethod(id self, SEL)
{
    return self->retainCount();
}
// The end of every dealloc chain: frees the object.
void deallocMethod(id self, SEL)
{
    // self is gone after this call, whatever its count, so a dealloc that overrides this one must
    // call super last.
    rt::disposeObject(self);
}

// perform-selector sends a message chosen at run time; the method may answer
// nothing or an object.
RefPtr<NSObject> performWith(id self, SEL sel, const id* arguments, unsigned count)
{
    // The lookup below does not go through send, so the class is initialised here first.
    rt::initializeForSend(self);
    Method method = rt::lookUpMethod(object_getClass(self), sel);
    if (!method)
        rt::unrecognizedSelector(self, sel);
    // The encoding starts with the result type: 'v' for nothing, '@' for an object. The function
    // pointer casts below depend on it, so a method answering, say, a number is logged and not
    // called.
    char result = method->types[0];
    if (result != 'v' && result != '@') {
        rt::logLine(rt::describeMessage(self, sel)
            + ": performSelector: needs a method that answers nothing or an object");
        return nullptr;
    }
    IMP imp = method_getImplementation(method);
    if (result == '@') {
        switch (count) {
        case 0:
            return reinterpret_cast<RefPtr<NSObject> (*)(id, SEL)>(imp)(self, sel);
        case 1:
            return reinterpret_cast<RefPtr<NSObject> (*)(id, SEL, id)>(imp)(self, sel, arguments[0]);
        // Two arguments, the most that the perform methods below pass.
        default:
            return reinterpret_cast<RefPtr<NSObject> (*)(id, SEL, id, id)>(imp)(
                self, sel, arguments[0], arguments[1]);
        }
    }
    switch (count) {
    case 0:
        reinterpret_cast<void (*)(id, SEL)>(imp)(self, sel);
        break;
    case 1:
        reinterpret_cast<void (*)(id, SEL, id)>(imp)(self, sel, arguments[0]);
        break;
    default:
        reinterpret_cast<void (*)(id, SEL, id, id)>(imp)(self, sel, arguments[0], arguments[1]);
    }
    return nullptr;
}

RefPtr<NSObject> performSelector0(id self, SEL, SEL sel)
{
    return performWith(self, sel, nullptr, 0);
}
RefPtr<NSObject> performSelector1(id self, SEL, SEL sel, id a)
{
    id arguments[] = {a};
    return performWith(self, sel, arguments, 1);
}
RefPtr<NSObject> performSelector2(id self, SEL, SEL sel, id a, id b)
{
    id arguments[] = {a, b};
    return performWith(self, sel, arguments, 2);
}

} // namespace

void NSObject::registerClass(rt::ClassBuilder<NSObject>& b)
{
    b.classMethod<&alloc>("alloc");
    b.classMethod<&newObject>("new");
    b.classMethod<&initialize>("initialize");
    b.classMethod<&classOfClass>("class");
    b.classMethod<&instancesRespondToSelector>("instancesRespondToSelector:");
    b.implementation<&initMethod>("init");
    b.implementation<&selfMethod>("self");
    b.implementation<&classMethod>("class");
    b.implementation<&superclassMethod>("superclass");
    b.implementation<&respondsToSelectorMethod>("respondsToSelector:");
    b.implementation<&isKindOfClassMethod>("isKindOfClass:");
    b.implementation<&isMemberOfClassMethod>("isMemberOfClass:");
    b.implementation<&isEqualMethod>("isEqual:");
    b.implementation<&hashMethod>("hash");
    b.implementation<&retainCountMethod>("retainCount");
    // Where the dealloc message from destroyObject arrives when no subclass overrides it, or at
    // the end of the super calls.
    b.implementation<&deallocMethod>("dealloc");
    b.implementation<&performSelector0>("performSelector:");
    b.implementation<&performSelector1>("performSelector:withObject:");
    b.implementation<&performSelector2>("performSelector:withObject:withObject:");
}
