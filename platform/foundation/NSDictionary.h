#pragma once

// Collections of objects by key. Keys are compared with isEqual and hash;
// entries keep the order they were first set in, so output is stable. A nil
// key or object is ignored.

#include <runtime/ClassBuilder.h>

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "FoundationTypes.h"

class NSArray;
class NSMutableDictionary;
class NSString;

class NSDictionary : public NSObject {
    VM_DECLARE_CLASS(NSDictionary, NSObject)
public:
    using Entry = std::pair<RefPtr<NSObject>, RefPtr<NSObject>>;
    using Entries = std::vector<Entry>;

    static RefPtr<NSDictionary> create(Entries = {});
    // An empty instance of the receiving class.
    static RefPtr<NSDictionary> dictionary(Class);
    // An instance of the receiving class with the property list file's
    // contents; nil unless the file holds a whole property list whose root
    // is a dictionary.
    static RefPtr<NSDictionary> dictionaryWithContentsOfFile(Class, const NSObject* devicePath);

    NSUInteger count() const { return m_entries.size(); }
    RefPtr<NSObject> objectForKey(const NSObject* key) const;
    // The value for a string key, if it is of the class asked for.
    template <typename T = NSObject> RefPtr<T> get(std::string_view key) const
    {
        const Entry* entry = find(key);
        return entry ? dynamic_cast<T*>(entry->second.get()) : nullptr;
    }
    RefPtr<NSArray> allKeys() const;
    RefPtr<NSArray> allValues() const;
    RefPtr<NSDictionary> copy() const;
    RefPtr<NSMutableDictionary> mutableCopy() const;
    // As an XML property list; NO if a value cannot be written as one or the
    // file cannot be written.
    bool writeToFile(const NSObject* devicePath, bool atomically) const;
    RefPtr<NSString> description() const;

    const Entries& entries() const { return m_entries; }
    Entries::const_iterator begin() const { return m_entries.begin(); }
    Entries::const_iterator end() const { return m_entries.end(); }

    bool isEqual(const NSObject*) const override;
    size_t hash() const override { return m_entries.size(); }

protected:
    NSDictionary() = default;
    explicit NSDictionary(Entries);

    const Entry* find(const NSObject* key) const;
    const Entry* find(std::string_view key) const;
    void setEntry(RefPtr<NSObject> key, RefPtr<NSObject> value);
    void removeEntry(const NSObject* key);
    void replaceEntries(Entries);

private:
    void reindex();

    Entries m_entries;
    // Key hash to position in m_entries.
    std::unordered_multimap<size_t, size_t> m_index;
};

class NSMutableDictionary : public NSDictionary {
    VM_DECLARE_CLASS(NSMutableDictionary, NSDictionary)
public:
    static Ref<NSMutableDictionary> create(Entries = {});

    void setObjectForKey(NSObject* object, NSObject* key);
    void removeObjectForKey(const NSObject* key);
    // Sets a value under a string key.
    void set(std::string_view key, NSObject* object);

protected:
    NSMutableDictionary() = default;
    explicit NSMutableDictionary(Entries entries)
        : NSDictionary(std::move(entries))
    {
    }
};
