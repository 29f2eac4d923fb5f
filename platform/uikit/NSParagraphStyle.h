/*
 * Holds the line break mode, alignment and line spacing of a paragraph. The base class offers only
 * getters over protected fields, and the mutable subclass writes those same fields, so code that
 * reads the base type can be handed either one. Constructors are protected in both, so callers get
 * instances from the static functions or the copy methods.
 */
#pragma once

// How lines of a paragraph break, align and are spaced.

#include <runtime/ClassBuilder.h>

#include <foundation/FoundationTypes.h>

#include "CGGeometry.h"

enum NSLineBreakMode : NSInteger {
    NSLineBreakByWordWrapping = 0,
    NSLineBreakByCharWrapping = 1,
    NSLineBreakByClipping = 2,
    NSLineBreakByTruncatingHead = 3,
    NSLineBreakByTruncatingTail = 4,
    NSLineBreakByTruncatingMiddle = 5,
};

enum NSTextAlignment : NSInteger {
    NSTextAlignmentLeft = 0,
    NSTextAlignmentCenter = 1,
    NSTextAlignmentRight = 2,
    NSTextAlignmentJustified = 3,
    NSTextAlignmentNatural = 4,
};

class NSMutableParagraphStyle;

class NSParagraphStyle : public NSObject {
    VM_DECLARE_CLASS(NSParagraphStyle, NSObject)
public:
    // Word wrap, natural alignment, no extra spacing; one shared instance.
    static RefPtr<NSParagraphStyle> defaultParagraphStyle(Class = nullptr);

    NSInteger lineBreakMode() const { return m_lineBreakMode; }
    NSInteger alignment() const { return m_alignment; }
    CGFloat lineSpacing() const { return m_lineSpacing; }
    RefPtr<NSParagraphStyle> copy() const;
    RefPtr<NSMutableParagraphStyle> mutableCopy() const;

    // Overridden as a pair: styles that compare equal must give the same hash, so a new field
    // belongs in both or in neither.
    bool isEqual(const NSObject*) const override;
    size_t hash() const override;

protected:
    NSParagraphStyle() = default;

    // Stored as a plain NSInteger, and the setter does not check the range, so readers can meet a
    // value outside the enum.
    NSInteger m_lineBreakMode {NSLineBreakByWordWrapping};
    NSInteger m_alignment {NSTextAlignmentNatural};
    CGFloat m_lineSpacing {0};
};

class NSMutableParagraphStyle : public NSParagraphStyle {
    VM_DECLARE_CLASS(NSMutableParagraphStyle, NSParagraphStyle)
public:
    static Ref<NSMutableParagraphStyle> create();

    void setLineBreakMode(NSInteger mode) { m_lineBreakMode = mode; }
    void setAlignment(NSInteger alignment) { m_alignment = alignment; }
    // Negative spacing counts as none.
    void setLineSpacing(CGFloat spacing) { m_lineSpacing = spacing > 0 ? spacing : 0; }

protected:
    NSMutableParagraphStyle() = default;
};
