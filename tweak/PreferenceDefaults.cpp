/*
 * Fills in the plug-in's switches in its preferences file before the settings are read, keeping
 * whatever the file already holds.
 */
#include "PreferenceDefaults.h"

#include <foundation/NSDictionary.h>
#include <foundation/NSFileManager.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>

#include <TLVelmoraSettings.h>
#include <TLVelmoraWrittenPreferences.h>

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
        // The message goes to the mutable class, which is what the static cast below relies on.
        auto read
            = NSDictionary::dictionaryWithContentsOfFile(NSMutableDictionary::classObject(), path.get());
        preferences = static_cast<NSMutableDictionary*>(read.get());
        // Going on with an empty dictionary here would overwrite a file that could not be read.
        if (!preferences)
            return;
    } else {
        preferences = NSMutableDictionary::create();
    }
    for (const char* key : keys) {
        // Presence is tested, not the value: a switch stored as false stays false.
        if (!preferences->get(key))
            preferences->set(key, NSNumber::create(true).get());
    }
    // Kept with the bytes written, for the settings store's read right after.
    TLVelmoraWritePreferences(preferences.get(), path.get());
}

} // namespace velmora
