/*
 * Merges the defaults into the preferences file by reading it whole, adding the absent keys and
 * writing it whole again, so entries under other keys survive.
 */
#include "PreferenceDefaults.h"

#include <foundation/NSDictionary.h>
#include <foundation/NSFileManager.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>

#include <TLVelmoraSettings.h>

namespace velmora {

void writePreferenceDefaults()
{
    static constexpr const char* keys[] = {
        TLVelmoraEnabledKey,
        TLVelmoraFavoritesEnabledKey,
        TLVelmoraLockScreenEnabledKey,
        TLVelmoraCallOnTapEnabledKey,
    };
    auto path = TLVelmoraPreferencesPath();
    RefPtr<NSMutableDictionary> preferences;
    if (NSFileManager::defaultManager()->fileExistsAtPath(path.get())) {
        auto read
            = NSDictionary::dictionaryWithContentsOfFile(NSMutableDictionary::classObject(), path.get());
        preferences = static_cast<NSMutableDictionary*>(read.get());
        if (!preferences)
            return;
    } else {
        preferences = NSMutableDictionary::create();
    }
    for (const char* key : keys) {
        // Tests presence, not value: a switch already stored as false stays false.
        if (!preferences->get(key))
            preferences->set(key, NSNumber::create(true).get());
    }
    // Written even when no key was missing.
    preferences->writeToFile(path.get(), true);
}

} // namespace velmora
