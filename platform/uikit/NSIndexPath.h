#pragma once

// A row's place in a table: its section and its row within the section.
// Immutable; equal paths compare equal and hash alike, so they serve as keys.

#include <runtime/ClassBuilder.h>

#include <foundation/FoundationTypes.h>

class NSString;

class NSIndexPath : public NSObject {
    VM_DECLARE_CLASS(NSIndexPath, NSObject)
public:
    static Ref<NSIndexPath> create(NSInteger row, NSInteger section);
    static RefPtr<NSIndexPath> indexPathForRowInSection(Class, NSInteger row, NSInteger section);
    // A path for the row, made of the previous one when nothing but the
    // caller holds it (no one can tell the difference): for a caller that
    // hands out a path for each of many rows in turn.
    static Ref<NSIndexPath> reuse(RefPtr<NSIndexPath>&& previous, NSInteger row, NSInteger section);

    NSInteger row() const { return m_row; }
    NSInteger section() const { return m_section; }
    // -1, 0 or 1: section first, then row.
    NSInteger compare(const NSObject* other) const;
    RefPtr<NSString> description() const;

    bool isEqual(const NSObject*) const override;
    size_t hash() const override;

protected:
    NSIndexPath() = default;
    NSIndexPath(NSInteger row, NSInteger section)
        : m_row(row)
        , m_section(section)
    {
    }

private:
    NSInteger m_row {0};
    NSInteger m_section {0};
};
