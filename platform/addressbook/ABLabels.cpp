/*
 * Turns a stored label into the word to show for it. It strips the built-in markers, if present,
 * then asks the AddressBook bundle for the localized word. The stripped text is the answer when
 * the lookup cannot be made or finds nothing.
 */
#include "ABLabels.h"

#include <foundation/NSString.h>
#include <runtime/MessageSend.h>

namespace addressbook {

std::string localizedLabel(const std::string& label)
{
    constexpr std::string_view prefix = "_$!<";
    constexpr std::string_view suffix = ">!$_";
    std::string bare = label;
    // The length check keeps prefix and suffix from sharing characters. _$!<Mobile>!$_ has 14, so
    // 14 - 4 - 4 leaves the 6 of Mobile.
    if (label.size() >= prefix.size() + suffix.size() && label.starts_with(prefix) && label.ends_with(suffix))
        bare = label.substr(prefix.size(), label.size() - prefix.size() - suffix.size());

    // By message, so the lookup works with whichever bundle class the platform has.
    Class bundleClass = objc_getClass("NSBundle");
    if (!respondsToSelector(bundleClass, "bundleWithIdentifier:"_sel))
        return bare;
    auto bundle = msgSend<RefPtr<NSObject>>(
        bundleClass, "bundleWithIdentifier:"_sel, NSString::create("com.apple.AddressBook").get());
    if (!respondsToSelector(bundle.get(), "localizedStringForKey:value:table:"_sel))
        return bare;
    // The key is the whole label, markers included; the stripped text is the value to use when the
    // table lacks the key.
    auto word = dynamicDowncast<NSString>(msgSend<RefPtr<NSObject>>(bundle,
        "localizedStringForKey:value:table:"_sel, NSString::create(label).get(), NSString::create(bare).get(),
        NSString::create("Localizable").get()));
    return word && !word->utf8().empty() ? word->utf8() : bare;
}

} // namespace addressbook
