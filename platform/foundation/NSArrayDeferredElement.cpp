#include "NSArrayDeferredElement.h"

#include "NSString.h"

VM_DEFINE_CLASS(NSArrayDeferredElement)

void NSArrayDeferredElement::registerClass(rt::ClassBuilder<NSArrayDeferredElement>&)
{
}

NSArrayDeferredElement::~NSArrayDeferredElement()
{
    if (NSObject* object = m_object.load(std::memory_order_acquire))
        object->release();
}

NSObject* NSArrayDeferredElement::object() const
{
    NSObject* object = m_object.load(std::memory_order_acquire);
    if (!object) {
        object = makeObject().leakRef();
        m_object.store(object, std::memory_order_release);
    }
    return object;
}

RefPtr<NSObject> NSArrayDeferredElement::valueIfKnown(std::string_view key) const
{
    if (NSObject* object = m_object.load(std::memory_order_acquire))
        return msgSend<RefPtr<NSObject>>(object, "valueForKey:"_sel, NSString::create(std::string(key)));
    return valueWithoutObject(key);
}
