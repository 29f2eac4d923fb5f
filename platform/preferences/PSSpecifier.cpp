/*
 * Turns list entries and direct calls into specifiers, and answers the lookups that cells and
 * controllers make on them. Both other factories go through preferenceSpecifierNamed, which fills
 * the fields; specifierWithEntry first checks the cell type and picks the selectors, then copies
 * the whole entry into the property dictionary. Name, cell type, target and selectors live in
 * fields, while other settings are looked up in the dictionary at each call. A string given to
 * setName goes to both places.
 */
#include "PSSpecifier.h"

#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>

#include <array>
#include <utility>

VM_DEFINE_CLASS(PSSpecifier)

void PSSpecifier::registerClass(rt::ClassBuilder<PSSpecifier>& b)
{
    // The receiving class arrives as the first argument, so the seven colons match the seven
    // parameters after it.
    b.classMethod<&PSSpecifier::preferenceSpecifierNamed>(
        "preferenceSpecifierNamed:target:set:get:detail:cell:edit:");
    b.classMethod<&PSSpecifier::groupSpecifierWithName>("groupSpecifierWithName:");
    b.method<&PSSpecifier::name>("name");
    b.method<&PSSpecifier::setName>("setName:");
    b.method<&PSSpecifier::identifier>("identifier");
    b.method<&PSSpecifier::cellType>("cellType");
    b.method<&PSSpecifier::setCellType>("setCellType:");
    b.method<&PSSpecifier::target>("target");
    b.method<&PSSpecifier::setTarget>("setTarget:");
    b.method<&PSSpecifier::properties>("properties");
    b.method<&PSSpecifier::propertyForKey>("propertyForKey:");
    b.method<&PSSpecifier::setPropertyForKey>("setProperty:forKey:");
    b.method<&PSSpecifier::description>("description");
    b.ivar<&PSSpecifier::m_properties>("_properties");
}

namespace {

// The size must equal the number of rows. A larger one would leave spare rows with an empty name
// and type 0, and an empty "cell" string would then pass as PSGroupCell.
constexpr std::array<std::pair<std::string_view, PSCellType>, 15> cellNames {{
    {"PSGroupCell", PSGroupCell},
    {"PSLinkCell", PSLinkCell},
    {"PSLinkListCell", PSLinkListCell},
    {"PSListItemCell", PSListItemCell},
    {"PSTitleValueCell", PSTitleValueCell},
    {"PSSliderCell", PSSliderCell},
    {"PSSwitchCell", PSSwitchCell},
    {"PSStaticTextCell", PSStaticTextCell},
    {"PSEditTextCell", PSEditTextCell},
    {"PSSegmentCell", PSSegmentCell},
    {"PSGiantIconCell", PSGiantIconCell},
    {"PSGiantCell", PSGiantCell},
    {"PSSecureEditTextCell", PSSecureEditTextCell},
    {"PSButtonCell", PSButtonCell},
    {"PSEditTextViewCell", PSEditTextViewCell},
}};

SEL selectorOrDefault(const NSDictionary& entry, const char* key, SEL fallback)
{
    auto name = entry.get<NSString>(key);
    return name && !name->utf8().empty() ? sel_registerName(name->UTF8String()) : fallback;
}

} // namespace

// The dictionary has to exist from the start, because setName and the property accessors use it
// without a check.
PSSpecifier::PSSpecifier()
    : m_properties(NSMutableDictionary::create())
{
}

NSInteger PSSpecifier::cellTypeFromString(std::string_view name)
{
    for (auto& [cellName, type] : cellNames) {
        if (cellName == name)
            return type;
    }
    // Zero is PSGroupCell, so failure has to be negative: "PSSwitchCell" gives 6, "switch" gives
    // -1.
    return -1;
}

RefPtr<PSSpecifier> PSSpecifier::preferenceSpecifierNamed(
    Class, NSObject* name, NSObject* target, SEL setter, SEL getter, Class, NSInteger cell, NSObject*)
{
    auto specifier = make<PSSpecifier>();
    specifier->setName(name);
    specifier->m_target = target;
    specifier->m_setter = setter;
    specifier->m_getter = getter;
    specifier->m_cellType = cell;
    return specifier;
}

RefPtr<PSSpecifier> PSSpecifier::groupSpecifierWithName(Class cls, NSObject* name)
{
    return preferenceSpecifierNamed(cls, name, nullptr, nullptr, nullptr, nullptr, PSGroupCell, nullptr);
}

RefPtr<PSSpecifier> PSSpecifier::specifierWithEntry(const NSObject* entryObject, NSObject* target)
{
    auto* entry = dynamicDowncast<const NSDictionary>(entryObject);
    if (!entry)
        return nullptr;
    auto cellName = entry->get<NSString>("cell");
    NSInteger type = cellName ? cellTypeFromString(cellName->utf8()) : -1;
    if (type < 0)
        return nullptr;
    // Groups and static text get null selectors, which a cell can test before it sends anything. A
    // PSSwitchCell entry without "set" gets setPreferenceValue:specifier: instead.
    bool stores = type != PSGroupCell && type != PSStaticTextCell;
    auto specifier = preferenceSpecifierNamed(nullptr, entry->get<NSString>("label").get(), target,
        stores ? selectorOrDefault(*entry, "set", "setPreferenceValue:specifier:"_sel) : nullptr,
        stores ? selectorOrDefault(*entry, "get", "readPreferenceValue:"_sel) : nullptr, nullptr, type,
        nullptr);
    // Copied after creation, so the entry's own values replace what setName stored. Keys not read
    // here, such as "negate", reach the cells this way.
    for (auto& [key, value] : *entry)
        specifier->m_properties->setObjectForKey(value.get(), key.get());
    return specifier;
}

void PSSpecifier::setName(NSObject* name)
{
    m_name = dynamicDowncast<NSString>(name);
    if (m_name)
        m_properties->set("label", m_name.get());
}

RefPtr<NSString> PSSpecifier::identifier() const
{
    // Looked up at each call, so an "id" set later takes effect. With neither an "id" nor a name
    // the result is nil.
    auto identifier = m_properties->get<NSString>("id");
    return identifier ? identifier : m_name;
}

RefPtr<NSObject> PSSpecifier::propertyForKey(NSObject* key) const
{
    return m_properties->objectForKey(key);
}

void PSSpecifier::setPropertyForKey(NSObject* value, NSObject* key)
{
    if (value)
        m_properties->setObjectForKey(value, key);
    else
        m_properties->removeObjectForKey(key);
}

std::string PSSpecifier::stringProperty(std::string_view key) const
{
    auto value = m_properties->get<NSString>(key);
    return value ? value->utf8() : std::string();
}

RefPtr<NSString> PSSpecifier::description() const
{
    // A null pointer must not be passed for %s, hence the "(null)" text, and %ld needs an argument
    // that is exactly a long.
    return NSString::stringWithFormat("<PSSpecifier %p: name = %s, cell = %ld>",
        static_cast<const void*>(this), m_name ? m_name->UTF8String() : "(null)", long(m_cellType));
}
