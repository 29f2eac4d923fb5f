#include "NSArrayDeferredElement.h"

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

RefPtr<NSObject> NSArrayDeferredElement::valueWithoutMaking(std::string_view key) const
{
    return m_object.load(std::memory_order_acquire) ? nullptr : valueWithoutObject(key);
}
