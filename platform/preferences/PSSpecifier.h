#pragma once

// One entry of a settings list: what kind of cell shows it, its label, and
// the properties its list gave it ("key", "default", "defaults" for the
// preferences domain, "PostNotification", "negate", "headerCellClass",
// "cellClass", ...), all kept in one dictionary that cells and controllers
// read with propertyForKey:. A specifier that stores a value names the
// setter and getter its target (the list controller, held weakly) answers.

#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <runtime/ClassBuilder.h>
#include <runtime/WeakPtr.h>

#include <string>
#include <string_view>

enum PSCellType : NSInteger {
    PSGroupCell = 0,
    PSLinkCell = 1,
    PSLinkListCell = 2,
    PSListItemCell = 3,
    PSTitleValueCell = 4,
    PSSliderCell = 5,
    PSSwitchCell = 6,
    PSStaticTextCell = 7,
    PSEditTextCell = 8,
    PSSegmentCell = 9,
    PSGiantIconCell = 10,
    PSGiantCell = 11,
    PSSecureEditTextCell = 12,
    PSButtonCell = 13,
    PSEditTextViewCell = 14,
};

class PSSpecifier : public NSObject {
    VM_DECLARE_CLASS(PSSpecifier, NSObject)
public:
    static RefPtr<PSSpecifier> preferenceSpecifierNamed(Class, NSObject* name, NSObject* target, SEL setter,
        SEL getter, Class detail, NSInteger cell, NSObject* edit);
    static RefPtr<PSSpecifier> groupSpecifierWithName(Class, NSObject* name);
    // From one entry of a specifier list; nil for an entry that is not a
    // dictionary or whose "cell" names no known cell type.
    static RefPtr<PSSpecifier> specifierWithEntry(const NSObject* entry, NSObject* target);
    // The type a list's "cell" string names ("PSSwitchCell"), or -1.
    static NSInteger cellTypeFromString(std::string_view);

    RefPtr<NSString> name() const { return m_name; }
    void setName(NSObject*);
    RefPtr<NSString> identifier() const;
    NSInteger cellType() const { return m_cellType; }
    void setCellType(NSInteger type) { m_cellType = type; }
    RefPtr<NSObject> target() const { return m_target.get(); }
    void setTarget(NSObject* target) { m_target = target; }
    SEL setter() const { return m_setter; }
    SEL getter() const { return m_getter; }
    RefPtr<NSMutableDictionary> properties() const { return m_properties; }
    RefPtr<NSObject> propertyForKey(NSObject* key) const;
    void setPropertyForKey(NSObject* value, NSObject* key);
    RefPtr<NSString> description() const;

    // A string property, or empty.
    std::string stringProperty(std::string_view key) const;

protected:
    PSSpecifier();

private:
    RefPtr<NSString> m_name;
    NSInteger m_cellType {PSGroupCell};
    WeakPtr<NSObject> m_target;
    SEL m_setter {nullptr};
    SEL m_getter {nullptr};
    RefPtr<NSMutableDictionary> m_properties;
};
