#pragma once

// A class's method cache: an open-addressed table from selector to
// implementation (and method) that a message send reads without any lock, in
// the manner of the objc4 runtime's cache. A class points at one table through
// an atomic pointer; a reader loads the pointer and probes. Writers (under the
// runtime's fill lock) add an entry to the published table by storing its
// implementation and method before its selector, so a reader that sees the
// selector sees both; a table that would become more than three-quarters full
// is copied into one twice its size, which is then published whole.
//
// Only classes that have run +initialize are cached, so a send that finds its
// selector here needs no initialisation check.
//
// A table that has been replaced may still be read by a send in progress on
// another thread, so it is never freed: it is retired to a list that lives as
// long as the process. That list is bounded: tables double as they grow (the
// retired copies of one class together are smaller than its live table), and
// a table is otherwise retired only when a method is added or an
// implementation replaced, which happens as classes, categories and hooks are
// installed, not while messages flow.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Object.h"

struct objc_method;
using IMP = void (*)();

namespace rt {

struct MethodCacheEntry {
    std::atomic<SEL> selector {nullptr};
    std::atomic<IMP> implementation {nullptr};
    std::atomic<objc_method*> method {nullptr};
};

struct MethodCache {
    size_t mask; // capacity - 1; the capacity is a power of two
    size_t occupied; // changed under the fill lock only
    MethodCacheEntry* entries;

    // The entry cached for the selector; null when it is not (yet) there. An
    // entry without a method says the class does not answer the selector.
    const MethodCacheEntry* find(SEL selector) const
    {
        for (size_t i = slot(selector);; i = (i + 1) & mask) {
            SEL key = entries[i].selector.load(std::memory_order_acquire);
            if (key == selector)
                return &entries[i];
            if (!key)
                return nullptr;
        }
    }

    size_t slot(SEL selector) const { return (reinterpret_cast<uintptr_t>(selector) >> 4) & mask; }
};

// The table every class starts with: no entries, never written.
const MethodCache* emptyMethodCache();

// The caller holds the fill lock. Adds the entry, in place when there is room,
// otherwise into a larger copy; answers the table to publish (the given one
// when it was added in place). A replaced table is the caller's to retire.
MethodCache* addToMethodCache(const MethodCache*, SEL, objc_method*, IMP);

} // namespace rt
