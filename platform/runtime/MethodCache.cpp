/*
 * Builds and grows the selector tables that message sends probe. An add either fills a free slot
 * of the given table or copies its entries into a larger one and returns that. An entry is never
 * changed or removed once its selector is stored, so a probe stays valid while an add is under
 * way.
 */
#include "MethodCache.h"

#include <new>

namespace rt {
namespace {

constexpr size_t initialCapacity = 8;

// One allocation: the header followed by its entries.
MethodCache* allocateMethodCache(size_t capacity)
{
    void* memory = ::operator new(sizeof(MethodCache) + capacity * sizeof(MethodCacheEntry));
    auto* entries = reinterpret_cast<MethodCacheEntry*>(static_cast<MethodCache*>(memory) + 1);
    for (size_t i = 0; i < capacity; ++i)
        new (&entries[i]) MethodCacheEntry;
    return new (memory) MethodCache {capacity - 1, 0, entries};
}

// The selector must not be in the table yet, as duplicates are not looked for, and a slot must be
// free or the probe would never end.
void insert(MethodCache& cache, SEL selector, objc_method* method, IMP implementation)
{
    size_t i = cache.slot(selector);
    while (cache.entries[i].selector.load(std::memory_order_relaxed))
        i = (i + 1) & cache.mask;
    cache.entries[i].method.store(method, std::memory_order_relaxed);
    cache.entries[i].implementation.store(implementation, std::memory_order_relaxed);
    // Publishes the entry with its selector: a reader that sees it sees all.
    cache.entries[i].selector.store(selector, std::memory_order_release);
    ++cache.occupied;
}

} // namespace

const MethodCache* emptyMethodCache()
{
    // With mask 0 and a null selector, find() stops at its first probe, so readers need no special
    // case.
    static MethodCacheEntry entry;
    static const MethodCache empty {0, 0, &entry};
    return &empty;
}

MethodCache* addToMethodCache(const MethodCache* cache, SEL selector, objc_method* method, IMP implementation)
{
    size_t capacity = cache->mask + 1;
    // At most three-quarters full, so a probe always ends at an empty slot.
    if (cache != emptyMethodCache() && (cache->occupied + 1) * 4 <= capacity * 3) {
        auto* writable = const_cast<MethodCache*>(cache);
        insert(*writable, selector, method, implementation);
        return writable;
    }
    auto* larger = allocateMethodCache(cache == emptyMethodCache() ? initialCapacity : capacity * 2);
    for (size_t i = 0; i < capacity; ++i) {
        if (SEL key = cache->entries[i].selector.load(std::memory_order_relaxed))
            insert(*larger, key, cache->entries[i].method.load(std::memory_order_relaxed),
                cache->entries[i].implementation.load(std::memory_order_relaxed));
    }
    insert(*larger, selector, method, implementation);
    return larger;
}

} // namespace rt
