#pragma once

// One person of the app switcher's people row: an address-book person with
// the number or address the row reaches them at. Its actions are the ways a
// user reaches them from the row: "call" (tel, numbers only), "message" (sms),
// "facetime" and "facetime-audio". Each makes its URL from the number or
// address as it is, escaped only where it would change what the URL does
// (CallURL.h).

#include <addressbook/ABAddressBookStore.h>
#include <foundation/NSArray.h>
#include <foundation/NSString.h>
#include <foundation/NSURL.h>

#include <string>
#include <vector>

class SBAppSwitcherPerson : public NSObject {
    VM_DECLARE_CLASS(SBAppSwitcherPerson, NSObject)
public:
    static Ref<SBAppSwitcherPerson> create(addressbook::PersonRecord, addressbook::MultiValueEntry);

    // The composite name, else the number or address.
    RefPtr<NSString> displayName() const;
    // Up to two letters: the first and last names' first letters, else the name's first.
    RefPtr<NSString> initials() const;
    NSInteger recordID() const { return NSInteger(m_person.recordId); }
    NSInteger property() const { return m_entry.property; }
    RefPtr<NSString> value() const;
    bool isEmailAddress() const { return m_entry.property == addressbook::emailProperty; }

    // In the order the row shows them.
    std::vector<std::string> actions() const;
    RefPtr<NSArray> actionNames() const;
    // Nil for an action the person does not have, or a value that makes no URL.
    RefPtr<NSURL> URLForAction(NSObject* action) const;
    static std::string urlString(const std::string& action, const std::string& value, bool isEmailAddress);

protected:
    SBAppSwitcherPerson() = default;

private:
    addressbook::PersonRecord m_person;
    addressbook::MultiValueEntry m_entry;
};
