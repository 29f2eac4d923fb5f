#pragma once

// Collections of objects by key. Keys are compared with isEqual and hash;
// entries keep the order they were first set in, so output is stable. As on
// the platform, a nil key or object put in raises
// NSInvalidArgumentException, and a dictionary changed while a loop runs over
// it raises NSGenericException at the loop's next entry (Enumeration.h).

#include <runtime/ClassBuilder.h>

#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Enumeration.h"
#include "FoundationTypes.h"

class NSArray;
class NSMutableDictionary;
class NSString;

class NSDictionary : public NSObject {
    VM_DECLARE_CLASS(NSDictionary, NSObject)
public:
    using Entry = std::pair<RefPtr<NSObject>, RefPtr<NSObject>>;
    using Entries = std::vector<Entry>;
    using Iterator = foundation::EnumerationIterator<NSDictionary, Entry>;

    // Raises when a key or an object is nil.
    static Ref<NSDictionary> create(Entries = {});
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
    // As objectForKey:, but for a key that begins with "@", which names the
    // dictionary's own property without it.
    RefPtr<NSObject> valueForKey(const NSObject* key) const;
    RefPtr<NSArray> allKeys() const;
    RefPtr<NSArray> allValues() const;
    RefPtr<NSDictionary> copy() const;
    RefPtr<NSMutableDictionary> mutableCopy() const;
    // As an XML property list; NO if a value cannot be written as one or the
    // file cannot be written.
    bool writeToFile(const NSObject* devicePath, bool atomically) const;
    RefPtr<NSString> description() const;

    // The entries as they are now, for reading without a loop over them.
    const Entries& entries() const { return m_entries; }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, m_entries.size()); }

    bool isEqual(const NSObject*) const override;
    size_t hash() const override { return m_entries.size(); }

protected:
    NSDictionary() = default;
    explicit NSDictionary(Entries);
    struct DistinctKeys { };
    NSDictionary(Entries, DistinctKeys);

    const Entry* find(const NSObject* key) const;
    const Entry* find(std::string_view key) const;
    void setEntry(RefPtr<NSObject> key, RefPtr<NSObject> value);
    void removeEntry(const NSObject* key);
    void replaceEntries(Entries);
    static void checkNoNil(const Entries&, const char* className);

private:
    friend Iterator;
    const Entry& elementAt(size_t index) const { return m_entries[index]; }
    unsigned long mutationCount() const { return m_mutations; }
    void checkUnchangedSince(unsigned long mutations) const;
    void reindex();

    Entries m_entries;
    unsigned long m_mutations {0};
    // Key hash to position in m_entries, for the larger dictionaries; the
    // small ones, which a history makes by the million, are searched in order.
    static constexpr size_t searchedInOrder = 8;
    std::unique_ptr<std::unordered_multimap<size_t, size_t>> m_index;
};

class NSMutableDictionary : public NSDictionary {
    VM_DECLARE_CLASS(NSMutableDictionary, NSDictionary)
public:
    // Raises when a key or an object is nil.
    static Ref<NSMutableDictionary> create(Entries = {});
    // For the platform's own dictionaries of fixed keys, made by the million:
    // the caller vouches that no key or object is nil and that no two keys are
    // equal, so the entries are taken as they are.
    static Ref<NSMutableDictionary> createWithDistinctKeys(Entries);

    // Each raises when the key or the object is nil.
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
    NSMutableDictionary(Entries entries, DistinctKeys distinct)
        : NSDictionary(std::move(entries), distinct)
    {
    }
};
