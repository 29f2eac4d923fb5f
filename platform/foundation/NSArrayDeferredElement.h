#pragma once

// An element of an array that stands for an object made only when the array's
// elements are first read, as CoreFoundation's compact collections keep plain
// values: an array holding one answers its count, takes it into another array
// (addObjectsFromArray:) and answers valueForKey: without making it. Every
// read of an element makes the objects of all the array's deferred elements
// first, so no reader ever meets one. The object is made once and shared by
// every array that holds the element, so all of them answer the same object.
//
// Platform code makes these (a call record's occurrences); a subclass says how
// to make the object, and which values it can tell without it.

#include <runtime/ClassBuilder.h>

#include <atomic>
#include <string_view>

class NSArrayDeferredElement : public NSObject {
    VM_DECLARE_CLASS(NSArrayDeferredElement, NSObject)
public:
    ~NSArrayDeferredElement() override;

    // Whether an element of an array is one of these.
    static bool isDeferred(const NSObject* element) { return element && element->isa() == classObject(); }

    // The object it stands for, made on the first call. Only the arrays call
    // it, under their lock.
    NSObject* object() const;
    // The object's value for a key (as valueForKey: would answer it), as the
    // element tells it before the object is made; nil once it is made (ask
    // the object) or when the element cannot tell. Under the arrays' lock.
    RefPtr<NSObject> valueWithoutMaking(std::string_view key) const;

protected:
    NSArrayDeferredElement() = default;
    // Never nil.
    virtual RefPtr<NSObject> makeObject() const = 0;
    virtual RefPtr<NSObject> valueWithoutObject(std::string_view) const { return nullptr; }

private:
    // Retained once made.
    mutable std::atomic<NSObject*> m_object {nullptr};
};

// Makes an element of a subclass of NSArrayDeferredElement, whose runtime class
// is NSArrayDeferredElement's, so that arrays tell it at once.
template <typename T, typename... A> Ref<NSArrayDeferredElement> makeDeferredElement(A&&... args)
{
    rt::initializeClass(NSArrayDeferredElement::classObject());
    T* element = new T(std::forward<A>(args)...);
    rt::setClass(element, NSArrayDeferredElement::classObject());
    return adoptRef(*static_cast<NSArrayDeferredElement*>(element));
}
