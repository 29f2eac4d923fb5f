/*
 * Puts plain C functions over ABPerson and ABMultiValue. A record arrives as a bare object and is
 * narrowed to ABPerson first, and an object of another class gets the function's failure answer.
 * ABPersonGetTypeOfProperty is the table the rest leans on: ABRecordSetValue checks values against
 * it, and ABPerson reads the book's stored rows by it. The functions that read a multi-value by
 * index share one bounds check.
 */
#include "AddressBook.h"

#include <foundation/NSDate.h>
#include <foundation/NSDictionary.h>

#include "ABAddressBookStore.h"
#include "ABMultiValue.h"
#include "ABPerson.h"

namespace {

NSString* label(const char* text)
{
    // Made once and never freed, as the framework's constants are.
    return NSString::create(text).leakRef();
}

constexpr const char* errorDomain = "ABAddressBookErrorDomain";
constexpr NSInteger operationNotPermittedError = 0;

ABPerson* asPerson(ABRecordRef record)
{
    return dynamicDowncast<ABPerson>(record);
}

// Whether a value may be stored under a property of this type. ABRecordSetValue asks it for values
// that are not nil.
bool holdsType(ABPropertyType type, const NSObject* value)
{
    // A multi-value has to match the whole type, not just the mask: one of dates (0x104) is
    // refused for phone numbers (0x101), even with no entries in it.
    if (type & kABMultiValueMask) {
        auto* multiValue = dynamicDowncast<const ABMultiValue>(value);
        return multiValue && multiValue->propertyType() == type;
    }
    if (type == kABStringPropertyType)
        return dynamicDowncast<const NSString>(value);
    if (type == kABDateTimePropertyType)
        return dynamicDowncast<const NSDate>(value);
    // An unknown property's type, 0, ends here, so no value fits it.
    return false;
}

// The entry at an index from 0 to the count less one, else null. It points into the multi-value's
// own list, so the callers copy one field out at once and do not keep the pointer.
const ABMultiValue::Entry* entryAt(ABMultiValueRef multiValue, long index)
{
    if (!multiValue || index < 0 || size_t(index) >= multiValue->entries().size())
        return nullptr;
    return &multiValue->entries()[size_t(index)];
}

} // namespace

NSString* kABPersonPhoneMobileLabel()
{
    // The static makes the string on the first call and gives the same pointer on every later one;
    // the other labels work the same way. The caller has nothing to release.
    static NSString* text = label("_$!<Mobile>!$_");
    return text;
}

NSString* kABPersonPhoneIPhoneLabel()
{
    static NSString* text = label("iPhone");
    return text;
}

NSString* kABPersonPhoneMainLabel()
{
    static NSString* text = label("_$!<Main>!$_");
    return text;
}

NSString* kABHomeLabel()
{
    static NSString* text = label("_$!<Home>!$_");
    return text;
}

NSString* kABWorkLabel()
{
    static NSString* text = label("_$!<Work>!$_");
    return text;
}

NSString* kABOtherLabel()
{
    static NSString* text = label("_$!<Other>!$_");
    return text;
}

NSString* kABPersonHomePageLabel()
{
    static NSString* text = label("_$!<HomePage>!$_");
    return text;
}

NSString* kABPersonAnniversaryLabel()
{
    static NSString* text = label("_$!<Anniversary>!$_");
    return text;
}

// A property missing from this table cannot be set through ABRecordSetValue, and its rows in the
// book are passed over when a person is read.
ABPropertyType ABPersonGetTypeOfProperty(ABPropertyID property)
{
    switch (property) {
    case kABPersonFirstNameProperty:
    case kABPersonLastNameProperty:
    case kABPersonOrganizationProperty:
        return kABStringPropertyType;
    // The birthday is a single date (4), while kABPersonDateProperty below holds any number of
    // labelled ones (0x100 | 4 = 0x104).
    case kABPersonBirthdayProperty:
        return kABDateTimePropertyType;
    case kABPersonPhoneProperty:
    case kABPersonEmailProperty:
    case kABPersonURLProperty:
    case kABPersonSocialProfileProperty:
        return kABMultiStringPropertyType;
    case kABPersonDateProperty:
        return kABMultiDateTimePropertyType;
    default:
        return kABInvalidPropertyType;
    }
}

RefPtr<NSObject> ABPersonCreate()
{
    return ABPerson::createEmpty();
}

RefPtr<NSObject> ABAddressBookCopyPersonWithRecordID(ABRecordID recordId)
{
    // Ids start at 1 here, so the -1 of a person in no book is answered without opening the store.
    if (recordId <= 0)
        return nullptr;
    auto book = addressbook::ABAddressBookStore::open();
    auto person = book->person(recordId);
    if (!person)
        return nullptr;
    // The entries come through the same opened store as the record above.
    return ABPerson::create(*person, book->entriesOf(recordId));
}

ABRecordID ABRecordGetRecordID(ABRecordRef record)
{
    auto* person = asPerson(record);
    return person ? person->recordID() : kABRecordInvalidID;
}

RefPtr<NSString> ABRecordCopyCompositeName(ABRecordRef record)
{
    auto* person = asPerson(record);
    return person ? person->compositeName() : nullptr;
}

bool ABRecordSetValue(ABRecordRef record, ABPropertyID property, NSObject* value, RefPtr<NSError>* error)
{
    auto* person = asPerson(record);
    ABPropertyType type = ABPersonGetTypeOfProperty(property);
    // The three refusals share one error. A nil value skips the type check, which is what lets it
    // through to remove the property.
    if (!person || type == kABInvalidPropertyType || (value && !holdsType(type, value))) {
        NSError::report(error, NSError::create(errorDomain, operationNotPermittedError));
        return false;
    }
    // The person keeps what it was given as it is now.
    RefPtr<NSObject> kept = value;
    // A caller that goes on adding to its mutable multi-value does not change the person: a second
    // number added after this call is not on the card until the value is set again.
    if (auto* multiValue = dynamicDowncast<ABMultiValue>(value))
        kept = multiValue->immutableCopy();
    person->setValue(property, std::move(kept));
    return true;
}

RefPtr<NSObject> ABRecordCopyValue(ABRecordRef record, ABPropertyID property)
{
    auto* person = asPerson(record);
    return person ? person->value(property) : nullptr;
}

RefPtr<ABMultiValue> ABMultiValueCreateMutable(ABPropertyType type)
{
    // A plain type such as kABStringPropertyType (1) lacks the mask bit and gives nil; 0x101 has
    // it.
    if (!(type & kABMultiValueMask))
        return nullptr;
    return ABMultiValue::create(type, true);
}

bool ABMultiValueAddValueAndLabel(ABMutableMultiValueRef multiValue, NSObject* value, NSString* label,
    ABMultiValueIdentifier* outIdentifier)
{
    ABMultiValueIdentifier identifier
        = multiValue ? multiValue->add(value, label) : kABMultiValueInvalidIdentifier;
    // Written on failure too, so the caller finds kABMultiValueInvalidIdentifier there and not an
    // old value.
    if (outIdentifier)
        *outIdentifier = identifier;
    return identifier != kABMultiValueInvalidIdentifier;
}

long ABMultiValueGetCount(ABMultiValueRef multiValue)
{
    return multiValue ? long(multiValue->entries().size()) : 0;
}

RefPtr<NSObject> ABMultiValueCopyValueAtIndex(ABMultiValueRef multiValue, long index)
{
    auto* entry = entryAt(multiValue, index);
    // The returned reference keeps the value alive even if the multi-value goes away first.
    return entry ? entry->value : nullptr;
}

RefPtr<NSString> ABMultiValueCopyLabelAtIndex(ABMultiValueRef multiValue, long index)
{
    auto* entry = entryAt(multiValue, index);
    return entry ? entry->label : nullptr;
}

ABMultiValueIdentifier ABMultiValueGetIdentifierAtIndex(ABMultiValueRef multiValue, long index)
{
    auto* entry = entryAt(multiValue, index);
    return entry ? entry->identifier : kABMultiValueInvalidIdentifier;
}

// An index is a place in the list, an identifier belongs to the entry: the first entry (index 0)
// may well carry identifier 5. Without a multi-value the answer is -1.
long ABMultiValueGetIndexForIdentifier(ABMultiValueRef multiValue, ABMultiValueIdentifier identifier)
{
    return multiValue ? multiValue->indexOf(identifier) : -1;
}

ABPropertyType ABMultiValueGetPropertyType(ABMultiValueRef multiValue)
{
    return multiValue ? multiValue->propertyType() : kABInvalidPropertyType;
}
