#pragma once

// The AddressBook framework's C interface, as far as contact cards use it:
// people made in memory or read from the device's book, their values by
// property, and multi-values. Functions named Create or Copy hand the caller
// its own reference, which the returned RefPtr holds; a failed step answers
// nil, NO or -1 and never throws.
//
//     auto person = ABPersonCreate();
//     auto phones = ABMultiValueCreateMutable(kABMultiStringPropertyType);
//     ABMultiValueAddValueAndLabel(phones.get(), number, kABPersonPhoneMobileLabel(), nullptr);
//     ABRecordSetValue(person.get(), kABPersonPhoneProperty, phones.get(), nullptr);

#include <foundation/NSError.h>
#include <foundation/NSString.h>

#include <cstdint>

#include "ABMultiValue.h"

using ABRecordRef = NSObject*;
using ABMultiValueRef = ABMultiValue*;
using ABMutableMultiValueRef = ABMultiValue*;
using ABPropertyID = int32_t;
using ABPropertyType = uint32_t;
using ABRecordID = int32_t;
using ABMultiValueIdentifier = int32_t;

inline constexpr ABRecordID kABRecordInvalidID = -1;
inline constexpr ABMultiValueIdentifier kABMultiValueInvalidIdentifier = -1;

inline constexpr ABPropertyType kABInvalidPropertyType = 0;
inline constexpr ABPropertyType kABStringPropertyType = 1;
inline constexpr ABPropertyType kABDateTimePropertyType = 4;
inline constexpr ABPropertyType kABMultiValueMask = 0x100;
inline constexpr ABPropertyType kABMultiStringPropertyType = kABMultiValueMask | kABStringPropertyType;
inline constexpr ABPropertyType kABMultiDateTimePropertyType = kABMultiValueMask | kABDateTimePropertyType;

inline constexpr ABPropertyID kABPersonFirstNameProperty = 0;
inline constexpr ABPropertyID kABPersonLastNameProperty = 1;
inline constexpr ABPropertyID kABPersonPhoneProperty = 3;
inline constexpr ABPropertyID kABPersonEmailProperty = 4;
inline constexpr ABPropertyID kABPersonOrganizationProperty = 10;
inline constexpr ABPropertyID kABPersonDateProperty = 12;
inline constexpr ABPropertyID kABPersonBirthdayProperty = 17;
inline constexpr ABPropertyID kABPersonURLProperty = 22;
inline constexpr ABPropertyID kABPersonSocialProfileProperty = 46;

// The built-in labels, as stored.
NSString* kABPersonPhoneMobileLabel();
NSString* kABPersonPhoneIPhoneLabel();
NSString* kABPersonPhoneMainLabel();
NSString* kABHomeLabel();
NSString* kABWorkLabel();
NSString* kABOtherLabel();
NSString* kABPersonHomePageLabel();
NSString* kABPersonAnniversaryLabel();

// The type of a property's values; kABInvalidPropertyType for one unknown.
ABPropertyType ABPersonGetTypeOfProperty(ABPropertyID);

// A new person, in no book (its record id is kABRecordInvalidID).
RefPtr<NSObject> ABPersonCreate();
// The person of the device's book with the id, read afresh, or nil.
RefPtr<NSObject> ABAddressBookCopyPersonWithRecordID(ABRecordID);
ABRecordID ABRecordGetRecordID(ABRecordRef);
// "First Last", else the organisation; nil when there is neither.
RefPtr<NSString> ABRecordCopyCompositeName(ABRecordRef);
// NO, with an error when asked, for a value that is not of the property's
// type (a multi-value must be of its type too). A nil value removes it.
bool ABRecordSetValue(ABRecordRef, ABPropertyID, NSObject* value, RefPtr<NSError>* error);
// Multi-values are handed out immutable.
RefPtr<NSObject> ABRecordCopyValue(ABRecordRef, ABPropertyID);

RefPtr<ABMultiValue> ABMultiValueCreateMutable(ABPropertyType);
// NO when the multi-value is not mutable or the value not of its type.
bool ABMultiValueAddValueAndLabel(
    ABMutableMultiValueRef, NSObject* value, NSString* label, ABMultiValueIdentifier* outIdentifier);
long ABMultiValueGetCount(ABMultiValueRef);
RefPtr<NSObject> ABMultiValueCopyValueAtIndex(ABMultiValueRef, long index);
RefPtr<NSString> ABMultiValueCopyLabelAtIndex(ABMultiValueRef, long index);
ABMultiValueIdentifier ABMultiValueGetIdentifierAtIndex(ABMultiValueRef, long index);
long ABMultiValueGetIndexForIdentifier(ABMultiValueRef, ABMultiValueIdentifier);
ABPropertyType ABMultiValueGetPropertyType(ABMultiValueRef);
