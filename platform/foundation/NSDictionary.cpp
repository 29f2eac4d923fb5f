#include "NSDictionary.h"

#include <runtime/Exception.h>

#include <functional>

#include "KeyValueCoding.h"
#include "NSArray.h"
#include "NSString.h"
#include "ObjectDescription.h"
#include "PropertyList.h"

VM_DEFINE_CLASS(NSDictionary)

void NSDictionary::registerClass(rt::ClassBuilder<NSDictionary>& b)
{
    b.classMethod<&NSDictionary::dictionary>("dictionary");
    b.classMethod<&NSDictionary::dictionaryWithContentsOfFile>("dictionaryWithContentsOfFile:");
    b.method<&NSDictionary::count>("count");
    b.method<&NSDictionary::objectForKey>("objectForKey:");
    b.method<&NSDictionary::valueForKey>("valueForKey:");
    b.method<&NSDictionary::allKeys>("allKeys");
    b.method<&NSDictionary::allValues>("allValues");
    b.method<&NSDictionary::copy>("copy");
    b.method<&NSDictionary::mutableCopy>("mutableCopy");
    b.method<&NSDictionary::writeToFile>("writeToFile:atomically:");
    b.method<&NSDictionary::description>("description");
}

NSDictionary::NSDictionary(Entries entries)
{
    // Goes through setEntry for each pair, so nulls are dropped and duplicate keys merged.
    replaceEntries(std::move(entries));
}

NSDictionary::NSDictionary(Entries entries, DistinctKeys)
    : m_entries(std::move(entries))
{
    if (m_entries.size() > searchedInOrder)
        reindex();
}

Ref<NSDictionary> NSDictionary::create(Entries entries)
{
    checkNoNil(entries, "NSDictionary");
    return makeRef<NSDictionary>(std::move(entries));
}

void NSDictionary::checkNoNil(const Entries& entries, const char* className)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        const char* missing = !entries[i].second ? "object from objects"
            : !entries[i].first                  ? "key from keys"
                                                 : nullptr;
        if (missing)
            rt::raise("NSInvalidArgumentException",
                std::string("*** -[") + className + " initWithObjects:forKeys:count:]: attempt to insert nil "
                    + missing + "[" + std::to_string(i) + "]");
    }
}

void NSDictionary::checkUnchangedSince(unsigned long mutations) const
{
    if (mutations != m_mutations)
        rt::raise("NSGenericException",
            "*** Collection " + rt::objectLabel(this) + " was mutated while being enumerated.");
}

RefPtr<NSDictionary> NSDictionary::dictionary(Class cls)
{
    // Instantiates the class that received the message, so a subclass gets its own kind; a class
    // that is not a dictionary ends as null.
    auto instance = class_createInstance(cls, 0);
    return dynamic_cast<NSDictionary*>(instance.get());
}

RefPtr<NSDictionary> NSDictionary::dictionaryWithContentsOfFile(Class cls, const NSObject* devicePath)
{
    auto* path = dynamic_cast<const NSString*>(devicePath);
    if (!path)
        return nullptr;
    auto contents = PropertyList::read(path->utf8());
    auto* source = dynamic_cast<NSDictionary*>(contents.get());
    if (!source)
        return nullptr;
    auto result = dictionary(cls);
    // Copies the entries into an instance of the requested class, since the property list reader
    // picks its own. Keys and values are shared, not cloned.
    if (result)
        result->replaceEntries(source->m_entries);
    return result;
}

const NSDictionary::Entry* NSDictionary::find(const NSObject* key) const
{
    if (!key)
        return nullptr;
    auto matches = [&](const Entry& entry) { return entry.first.get() == key || entry.first->isEqual(key); };
    if (!m_index) {
        for (const Entry& entry : m_entries) {
            if (matches(entry))
                return &entry;
        }
        return nullptr;
    }
    auto [first, last] = m_index->equal_range(key->hash());
    for (auto it = first; it != last; ++it) {
        if (matches(m_entries[it->second]))
            return &m_entries[it->second];
    }
    return nullptr;
}

const NSDictionary::Entry* NSDictionary::find(std::string_view key) const
{
    auto matches = [&](const Entry& entry) {
        auto* string = dynamicDowncast<const NSString>(entry.first.get());
        return string && string->utf8() == key;
    };
    if (!m_index) {
        for (const Entry& entry : m_entries) {
            if (matches(entry))
                return &entry;
        }
        return nullptr;
    }
    // NSString hashes its UTF-8 text as std::string does, which string_view matches.
    auto [first, last] = m_index->equal_range(std::hash<std::string_view>()(key));
    for (auto it = first; it != last; ++it) {
        if (matches(m_entries[it->second]))
            return &m_entries[it->second];
    }
    return nullptr;
}

void NSDictionary::setEntry(RefPtr<NSObject> key, RefPtr<NSObject> value)
{
    if (!key || !value)
        return;
    ++m_mutations;
    if (auto* entry = const_cast<Entry*>(find(key.get()))) {
        // The old value is released after the entry holds the new one.
        std::swap(entry->second, value);
        return;
    }
    if (m_index)
        m_index->emplace(key->hash(), m_entries.size());
    m_entries.emplace_back(std::move(key), std::move(value));
    if (!m_index && m_entries.size() > searchedInOrder)
        reindex();
}

void NSDictionary::removeEntry(const NSObject* key)
{
    const Entry* entry = find(key);
    if (!entry)
        return;
    ++m_mutations;
    Entry removed = std::move(*const_cast<Entry*>(entry));
    m_entries.erase(m_entries.begin() + (entry - m_entries.data()));
    reindex();
}

void NSDictionary::replaceEntries(Entries entries)
{
    Entries old;
    old.swap(m_entries);
    m_index.reset();
    m_entries.reserve(entries.size());
    for (auto& [key, value] : entries)
        setEntry(std::move(key), std::move(value));
}

void NSDictionary::reindex()
{
    if (m_entries.size() <= searchedInOrder) {
        m_index.reset();
        return;
    }
    m_index = std::make_unique<std::unordered_multimap<size_t, size_t>>();
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_index->emplace(m_entries[i].first->hash(), i);
}

RefPtr<NSObject> NSDictionary::objectForKey(const NSObject* key) const
{
    const Entry* entry = find(key);
    return entry ? entry->second : nullptr;
}

RefPtr<NSObject> NSDictionary::valueForKey(const NSObject* key) const
{
    auto* name = dynamic_cast<const NSString*>(key);
    if (name && name->utf8().starts_with('@'))
        return foundation::valueForKey(this, name->UTF8String() + 1);
    return objectForKey(key);
}

RefPtr<NSArray> NSDictionary::allKeys() const
{
    NSArray::Objects keys;
    for (auto& entry : m_entries)
        keys.push_back(entry.first);
    return NSArray::create(std::move(keys));
}

RefPtr<NSArray> NSDictionary::allValues() const
{
    NSArray::Objects values;
    // Same order as allKeys, so equal indexes in the two arrays belong together.
    for (auto& entry : m_entries)
        values.push_back(entry.second);
    return NSArray::create(std::move(values));
}

RefPtr<NSDictionary> NSDictionary::copy() const
{
    // A shallow copy: later changes to a mutable receiver do not show in it, but the objects are
    // shared.
    return create(m_entries);
}

RefPtr<NSMutableDictionary> NSDictionary::mutableCopy() const
{
    return NSMutableDictionary::create(m_entries);
}

bool NSDictionary::writeToFile(const NSObject* devicePath, bool atomically) const
{
    auto* path = dynamic_cast<const NSString*>(devicePath);
    // Without a string path the answer is false and nothing is written.
    return path && PropertyList::write(this, path->utf8(), PropertyList::Format::XML, atomically);
}

RefPtr<NSString> NSDictionary::description() const
{
    return NSString::create(foundation::describeNested(this, 0));
}

bool NSDictionary::isEqual(const NSObject* other) const
{
    // Mutable and immutable dictionaries can be equal. As keys are unique within each, equal
    // counts make a check in one direction enough.
    auto* dictionary = dynamic_cast<const NSDictionary*>(other);
    if (!dictionary || dictionary->count() != count())
        return false;
    for (auto& [key, value] : m_entries) {
        const Entry* entry = dictionary->find(key.get());
        if (!entry || !(entry->second.get() == value.get() || value->isEqual(entry->second.get())))
            return false;
    }
    return true;
}

VM_DEFINE_CLASS(NSMutableDictionary)

void NSMutableDictionary::registerClass(rt::ClassBuilder<NSMutableDictionary>& b)
{
    b.method<&NSMutableDictionary::setObjectForKey>("setObject:forKey:");
    b.method<&NSMutableDictionary::removeObjectForKey>("removeObjectForKey:");
}

Ref<NSMutableDictionary> NSMutableDictionary::create(Entries entries)
{
    checkNoNil(entries, "NSMutableDictionary");
    return makeRef<NSMutableDictionary>(std::move(entries));
}

Ref<NSMutableDictionary> NSMutableDictionary::createWithDistinctKeys(Entries entries)
{
    return makeRef<NSMutableDictionary>(std::move(entries), DistinctKeys());
}

namespace {

[[noreturn]] void raiseNil(const NSObject* dictionary, SEL selector, const std::string& what)
{
    rt::raise("NSInvalidArgumentException", "*** " + rt::describeMessage(dictionary, selector) + ": " + what);
}

} // namespace

void NSMutableDictionary::setObjectForKey(NSObject* object, NSObject* key)
{
    if (!key)
        raiseNil(this, "setObject:forKey:"_sel, "key cannot be nil");
    if (!object) {
        auto* name = dynamic_cast<NSString*>(key);
        raiseNil(this, "setObject:forKey:"_sel,
            "object cannot be nil (key: " + (name ? name->utf8() : foundation::describeNested(key, 0)) + ")");
    }
    setEntry(key, object);
}

void NSMutableDictionary::removeObjectForKey(const NSObject* key)
{
    if (!key)
        raiseNil(this, "removeObjectForKey:"_sel, "key cannot be nil");
    removeEntry(key);
}

void NSMutableDictionary::set(std::string_view key, NSObject* object)
{
    setObjectForKey(object, NSString::create(std::string(key)).get());
}
