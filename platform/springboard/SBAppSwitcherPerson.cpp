/*
 * Turns an address-book record and one of its numbers or addresses into what the people row shows
 * and opens. Both are set in create, and the name, initials, actions and URLs are worked out from
 * them at each call. A request for a URL first passes through the person's actions, which depend
 * on the kind of entry, and then through urlString, which picks the scheme.
 */
#include "SBAppSwitcherPerson.h"

#include <foundation/CallURL.h>
#include <foundation/NSArray.h>

#include <algorithm>

VM_DEFINE_CLASS(SBAppSwitcherPerson)

void SBAppSwitcherPerson::registerClass(rt::ClassBuilder<SBAppSwitcherPerson>& b)
{
    using C = SBAppSwitcherPerson;
    // isEmailAddress, actions and urlString are not registered, so only C++ callers reach them.
    b.method<&C::displayName>("displayName");
    b.method<&C::initials>("initials");
    b.method<&C::recordID>("recordID");
    b.method<&C::property>("property");
    b.method<&C::value>("value");
    b.method<&C::actionNames>("actionNames");
    b.method<&C::URLForAction>("URLForAction:");
}

Ref<SBAppSwitcherPerson> SBAppSwitcherPerson::create(
    addressbook::PersonRecord person, addressbook::MultiValueEntry entry)
{
    auto created = makeRef<SBAppSwitcherPerson>();
    created->m_person = std::move(person);
    created->m_entry = std::move(entry);
    return created;
}

RefPtr<NSString> SBAppSwitcherPerson::displayName() const
{
    std::string name = m_person.compositeName();
    return NSString::create(name.empty() ? m_entry.value : name);
}

namespace {

std::string firstCharacter(const std::string& text)
{
    if (text.empty())
        return {};
    // The whole first character: its lead byte and the continuation bytes after it.
    size_t length = 1;
    // Continuation bytes look like 10xxxxxx, which the mask tests: "É" is C3 89, so the length
    // becomes 2 and the letter is not cut in half.
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return text.substr(0, length);
}

} // namespace

RefPtr<NSString> SBAppSwitcherPerson::initials() const
{
    std::string letters = firstCharacter(m_person.first) + firstCharacter(m_person.last);
    // With neither name, a display name of "555" gives "5". An empty display name leaves the
    // initials empty.
    if (letters.empty())
        letters = firstCharacter(displayName()->utf8());
    return NSString::create(letters);
}

RefPtr<NSString> SBAppSwitcherPerson::value() const
{
    return NSString::create(m_entry.value);
}

std::vector<std::string> SBAppSwitcherPerson::actions() const
{
    if (isEmailAddress())
        return {"message", "facetime", "facetime-audio"};
    return {"call", "message", "facetime", "facetime-audio"};
}

RefPtr<NSArray> SBAppSwitcherPerson::actionNames() const
{
    NSArray::Objects names;
    for (const auto& action : actions())
        names.push_back(NSString::create(action));
    return NSArray::create(std::move(names));
}

std::string SBAppSwitcherPerson::urlString(
    const std::string& action, const std::string& value, bool isEmailAddress)
{
    const char* scheme = action == "call" ? "tel://"
        : action == "message"             ? "sms:"
        : action == "facetime"            ? "facetime://"
        : action == "facetime-audio"      ? "facetime-audio://"
                                          : nullptr;
    // Repeats the rule that actions keeps, because urlString is static and can be called without
    // URLForAction. An empty string stands for no URL.
    if (!scheme || (action == "call" && isEmailAddress))
        return {};
    return foundation::callURLString(scheme, value);
}

RefPtr<NSURL> SBAppSwitcherPerson::URLForAction(NSObject* action) const
{
    auto name = dynamicDowncast<NSString>(RefPtr<NSObject>(action));
    if (!name)
        return nullptr;
    // "call" for an e-mail address ends here with nil, as does an unknown name.
    auto offered = actions();
    if (std::find(offered.begin(), offered.end(), name->utf8()) == offered.end())
        return nullptr;
    std::string string = urlString(name->utf8(), m_entry.value, isEmailAddress());
    return string.empty() ? nullptr : NSURL::fromString(string);
}
