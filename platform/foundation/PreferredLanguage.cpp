/*
 * Holds one process-wide provider function behind a mutex; setting replaces it, and each query
 * copies and calls it afresh, without caching the answer.
 */
#include "PreferredLanguage.h"

#include <mutex>

namespace foundation {
namespace {

struct ProviderState {
    std::mutex lock;
    PreferredLanguageProvider provider;
};

ProviderState& state()
{
    static auto* s = new ProviderState;
    return *s;
}

} // namespace

void setPreferredLanguageProvider(PreferredLanguageProvider provider)
{
    std::lock_guard guard(state().lock);
    state().provider = std::move(provider);
}

std::string preferredLanguage()
{
    // The copy stays callable even if another thread replaces the provider meanwhile.
    PreferredLanguageProvider provider;
    {
        std::lock_guard guard(state().lock);
        provider = state().provider;
    }
    // Called outside the lock: the provider may read files through foundation.
    std::string language = provider ? provider() : std::string();
    return language.empty() ? "en" : language;
}

} // namespace foundation
