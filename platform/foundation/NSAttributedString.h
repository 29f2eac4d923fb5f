#pragma once

// Text with attributes over ranges of UTF-16 units. The attributes of a
// stretch of text are one dictionary; the runs always cover the whole string
// and never overlap. A range that reaches past the end is cut at the end; one
// that starts past it does nothing.

#include <runtime/ClassBuilder.h>

#include <vector>

#include "NSDictionary.h"
#include "NSRange.h"
#include "NSString.h"

class NSAttributedString : public NSObject {
    VM_DECLARE_CLASS(NSAttributedString, NSObject)
public:
    struct Run {
        NSRange range;
        RefPtr<NSDictionary> attributes;
    };

    static Ref<NSAttributedString> create(NSString*, NSDictionary* attributes = nullptr);

    RefPtr<NSObject> initWithString(NSObject* string);
    RefPtr<NSObject> initWithStringAttributes(NSObject* string, NSObject* attributes);
    RefPtr<NSString> string() const { return m_string; }
    NSUInteger length() const { return m_string->length(); }
    // Nil past the end.
    RefPtr<NSDictionary> attributesAtIndexEffectiveRange(NSUInteger index, NSRange* effectiveRange) const;
    RefPtr<NSString> description() const;

    const std::vector<Run>& runs() const { return m_runs; }

protected:
    NSAttributedString();

    void setString(NSString*, NSDictionary* attributes);
    // Splits the runs so that one starts at the index.
    size_t splitAt(NSUInteger index);
    void mergeEqualNeighbours();

    RefPtr<NSString> m_string;
    std::vector<Run> m_runs;
};

class NSMutableAttributedString : public NSAttributedString {
    VM_DECLARE_CLASS(NSMutableAttributedString, NSAttributedString)
public:
    static Ref<NSMutableAttributedString> create(NSString*, NSDictionary* attributes = nullptr);

    void appendAttributedString(NSObject* other);
    void addAttributeValueRange(NSObject* name, NSObject* value, NSRange);
    void setAttributesRange(NSObject* attributes, NSRange);
    // The characters of the range give way to the other text with its
    // attributes; a range past the end does nothing.
    void replaceCharactersInRangeWithAttributedString(NSRange, NSObject* other);

protected:
    NSMutableAttributedString() = default;
};
