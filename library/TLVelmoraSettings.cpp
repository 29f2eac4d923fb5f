#include "TLVelmoraSettings.h"

#include <foundation/DeviceRoot.h>
#include <foundation/DispatchQueue.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <runtime/ProcessWide.h>

#include "TLVelmoraWrittenPreferences.h"

VM_DEFINE_CLASS(TLVelmoraSettings)

void TLVelmoraSettings::registerClass(rt::ClassBuilder<TLVelmoraSettings>& b)
{
    // The names registered here are the ones the code below sends as messages, so a renamed
    // selector has to change in both places.
    b.classMethod<&TLVelmoraSettings::sharedSettings>("sharedSettings");
    b.classMethod<&TLVelmoraSettings::settingsDictionary>("settingsDictionary:");
    b.method<&TLVelmoraSettings::init>("init");
    b.method<&TLVelmoraSettings::loadSettings>("loadSettings");
    b.method<&TLVelmoraSettings::isVelmoraEnabled>("isVelmoraEnabled");
    b.method<&TLVelmoraSettings::isVelmoraOnLockScreen>("isVelmoraOnLockScreen");
    b.method<&TLVelmoraSettings::isVelmoraTapOnCall>("isVelmoraTapOnCall");
    b.method<&TLVelmoraSettings::isVelmoraFavoritesEnabled>("isVelmoraFavoritesEnabled");
    b.method<&TLVelmoraSettings::setIsVelmoraEnabled>("setIsVelmoraEnabled:");
    b.method<&TLVelmoraSettings::setIsVelmoraOnLockScreen>("setIsVelmoraOnLockScreen:");
    b.method<&TLVelmoraSettings::setIsVelmoraTapOnCall>("setIsVelmoraTapOnCall:");
    b.method<&TLVelmoraSettings::setIsVelmoraFavoritesEnabled>("setIsVelmoraFavoritesEnabled:");
    b.ivar<&TLVelmoraSettings::m_isVelmoraEnabled>("_isVelmoraEnabled");
    b.ivar<&TLVelmoraSettings::m_isVelmoraOnLockScreen>("_isVelmoraOnLockScreen");
    b.ivar<&TLVelmoraSettings::m_isVelmoraTapOnCall>("_isVelmoraTapOnCall");
    b.ivar<&TLVelmoraSettings::m_isVelmoraFavoritesEnabled>("_isVelmoraFavoritesEnabled");
}

RefPtr<NSString> TLVelmoraPreferencesPath()
{
    return NSHomeDirectory()
        ->appendingPathComponent("Library/Preferences")
        ->appendingPathComponent(TLVelmoraPreferencesFileName);
}

RefPtr<TLVelmoraSettings> TLVelmoraSettings::sharedSettings(Class cls)
{
    return borrowedSharedSettings(cls);
}

TLVelmoraSettings* TLVelmoraSettings::borrowedSharedSettings(Class cls)
{
    // Set once and kept until the process ends.
    static TLVelmoraSettings* shared;
    static dispatch_once_t once;
    dispatch_once(&once, [cls] {
        auto object = msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(cls, "alloc"_sel), "init"_sel);
        shared = static_cast<TLVelmoraSettings*>(object.leakRef());
        rt::releaseAtProcessEnd(shared);
    });
    return shared;
}

RefPtr<NSDictionary> TLVelmoraSettings::settingsDictionary(Class, NSString* path)
{
    if (auto written = TLVelmoraTakeWrittenPreferences(path))
        return written;
    auto dictionary = NSDictionary::dictionaryWithContentsOfFile(NSDictionary::classObject(), path);
    return dictionary ? dictionary->copy() : nullptr;
}

RefPtr<NSObject> TLVelmoraSettings::init()
{
    auto object = msgSendSuper<RefPtr<NSObject>>(this, NSObject::classObject(), "init"_sel);
    if (object)
        msgSend(object, "loadSettings"_sel);
    return object;
}

// Without a readable file every switch goes to NO, whatever it was before.
void TLVelmoraSettings::loadSettings()
{
    auto dictionary
        = msgSend<RefPtr<NSDictionary>>(isa(), "settingsDictionary:"_sel, TLVelmoraPreferencesPath());
    // The platform's boolean reading of numbers and strings; anything else is NO.
    auto flag = [&](const char* key) -> BOOL {
        auto value = dictionary ? dictionary->objectForKey(NSString::create(key).get()) : nullptr;
        // A missing key fails both casts and gives NO. The type test also keeps boolValue from
        // being sent to an array or a date, which don't implement it. The number 1 and the string
        // "YES" both read as YES.
        if (!dynamic_cast<NSNumber*>(value.get()) && !dynamic_cast<NSString*>(value.get()))
            return NO;
        return msgSend<BOOL>(value, "boolValue"_sel);
    };
    // Set by message, so an overriding setter sees the loaded value too.
    msgSend(this, "setIsVelmoraEnabled:"_sel, flag(TLVelmoraEnabledKey));
    msgSend(this, "setIsVelmoraOnLockScreen:"_sel, flag(TLVelmoraLockScreenEnabledKey));
    msgSend(this, "setIsVelmoraTapOnCall:"_sel, flag(TLVelmoraCallOnTapEnabledKey));
    msgSend(this, "setIsVelmoraFavoritesEnabled:"_sel, flag(TLVelmoraFavoritesEnabledKey));
}
