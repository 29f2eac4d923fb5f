#pragma once

// The settings pane: the feature switches of the specifier list
// "TLVelmoraSettings", the whole list while the main switch is on and only
// its leading and trailing blocks while it is off. Every switch change reads
// the preferences file afresh, sets the one key and writes it back (binary,
// atomically), then the base class stores the value in the switch's domain and
// posts the change notification, so the home screen reloads after the file is
// complete.

#include <foundation/NSDictionary.h>
#include <preferences/PSListController.h>

inline constexpr const char* TLVelmoraSpecifierListName = "TLVelmoraSettings";

class TLVelmoraSettingsController : public PSListController {
    VM_DECLARE_CLASS(TLVelmoraSettingsController, PSListController)
public:
    RefPtr<NSObject> initForContentSize(CGSize);
    RefPtr<NSMutableArray> specifiers();
    RefPtr<NSMutableArray> hideOtherSpecifiers(NSObject* specifiers);
    void velmoraEnabledOrDisabledSpecifier(NSObject* value, NSObject* specifier);
    void setPreferenceValueSpecifier(NSObject* value, NSObject* specifier);
    void updateSettingsDictForKey(NSObject* value, NSObject* key);
    void writeSettings();

    RefPtr<NSMutableDictionary> settings() const { return m_settings; }
    void setSettings(NSObject*);

protected:
    TLVelmoraSettingsController() = default;

private:
    RefPtr<NSMutableDictionary> m_settings;
};
