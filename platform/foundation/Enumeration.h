#pragma once

// A loop over a collection as fast enumeration runs it: before each element
// the collection is asked whether it changed since the loop began, and a
// change raises. A loop that leaves at its last element (or breaks) after a
// change does not raise, as on the platform.

#include <cstddef>
#include <iterator>

namespace foundation {

// Collection offers elementAt(size_t), mutationCount() and
// checkUnchangedSince(unsigned long).
template <typename Collection, typename Element> class EnumerationIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Element;
    using difference_type = std::ptrdiff_t;
    using pointer = const Element*;
    using reference = const Element&;

    EnumerationIterator() = default;
    EnumerationIterator(const Collection* collection, size_t index)
        : m_collection(collection)
        , m_index(index)
        , m_mutations(collection->mutationCount())
    {
    }
    reference operator*() const
    {
        m_collection->checkUnchangedSince(m_mutations);
        return m_collection->elementAt(m_index);
    }
    pointer operator->() const { return &**this; }
    EnumerationIterator& operator++()
    {
        ++m_index;
        return *this;
    }
    EnumerationIterator operator++(int)
    {
        EnumerationIterator old = *this;
        ++m_index;
        return old;
    }
    bool operator==(const EnumerationIterator& other) const { return m_index == other.m_index; }

private:
    const Collection* m_collection {nullptr};
    size_t m_index {0};
    unsigned long m_mutations {0};
};

} // namespace foundation
