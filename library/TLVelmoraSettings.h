#pragma once

// The four feature switches of the process, read from the preferences file.
// The store only reads the file: the tweak's start-up writes the defaults and
// the settings pane writes the user's changes.

#include <runtime/ClassBuilder.h>

class NSDictionary;
class NSString;

inline constexpr const char* TLVelmoraPreferencesFileName = "com.tovrel.velmora.plist";
inline constexpr const char* TLVelmoraEnabledKey = "VelmoraEnabled";
inline constexpr const char* TLVelmoraLockScreenEnabledKey = "VelmoraLockScreenEnabled";
inline constexpr const char* TLVelmoraCallOnTapEnabledKey = "VelmoraCallOnTapEnabled";
inline constexpr const char* TLVelmoraFavoritesEnabledKey = "VelmoraFavoritesEnabled";
inline constexpr const char* TLVelmoraSettingsChangedNotification
    = "com.tovrel.VelmoraSettingsChangedNotification";

// The preferences file as every process names it: the home directory joined
// with "Library/Preferences" and the file name.
RefPtr<NSString> TLVelmoraPreferencesPath();

class TLVelmoraSettings : public NSObject {
    VM_DECLARE_CLASS(TLVelmoraSettings, NSObject)
public:
    // The process's one instance, made on first use by the receiving class.
    static RefPtr<TLVelmoraSettings> sharedSettings(Class);
    // The same, not counted, for callers that ask for every row of a table.
    static TLVelmoraSettings* borrowedSharedSettings(Class);
    // An immutable copy of the dictionary in the file, or nil.
    static RefPtr<NSDictionary> settingsDictionary(Class, NSString* path);

    RefPtr<NSObject> init();
    void loadSettings();

    bool isVelmoraEnabled() const { return m_isVelmoraEnabled; }
    bool isVelmoraOnLockScreen() const { return m_isVelmoraOnLockScreen; }
    bool isVelmoraTapOnCall() const { return m_isVelmoraTapOnCall; }
    bool isVelmoraFavoritesEnabled() const { return m_isVelmoraFavoritesEnabled; }
    void setIsVelmoraEnabled(bool value) { m_isVelmoraEnabled = value; }
    void setIsVelmoraOnLockScreen(bool value) { m_isVelmoraOnLockScreen = value; }
    void setIsVelmoraTapOnCall(bool value) { m_isVelmoraTapOnCall = value; }
    void setIsVelmoraFavoritesEnabled(bool value) { m_isVelmoraFavoritesEnabled = value; }

protected:
    TLVelmoraSettings() = default;

private:
    bool m_isVelmoraEnabled {false};
    bool m_isVelmoraOnLockScreen {false};
    bool m_isVelmoraTapOnCall {false};
    bool m_isVelmoraFavoritesEnabled {false};
};
