#pragma once

// The user's language as the device describes it ("en", "de"...). Foundation
// cannot read the device description itself (the system library builds on
// foundation), so the system library installs a provider when it loads; until
// then, and when the provider answers nothing, the language is "en".

#include <functional>
#include <string>

namespace foundation {

using PreferredLanguageProvider = std::function<std::string()>;

// An empty provider restores the default.
void setPreferredLanguageProvider(PreferredLanguageProvider);
std::string preferredLanguage();

} // namespace foundation
