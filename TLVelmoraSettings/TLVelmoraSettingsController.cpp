#include "TLVelmoraSettingsController.h"

#include <foundation/FileContents.h>
#include <foundation/NSArray.h>
#include <foundation/NSBundle.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSLog.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/NSUserDefaults.h>
#include <foundation/PropertyList.h>
#include <preferences/PSSpecifier.h>
#include <runtime/MainThread.h>

#include <TLVelmoraSettings.h>
#include <TLVelmoraUtils.h>

VM_DEFINE_CLASS(TLVelmoraSettingsController)

void TLVelmoraSettingsController::registerClass(rt::ClassBuilder<TLVelmoraSettingsController>& b)
{
    b.method<&TLVelmoraSettingsController::initForContentSize>("initForContentSize:");
    b.method<&TLVelmoraSettingsController::specifiers>("specifiers");
    b.method<&TLVelmoraSettingsController::hideOtherSpecifiers>("hideOtherSpecifiers:");
    b.method<&TLVelmoraSettingsController::velmoraEnabledOrDisabledSpecifier>(
        "velmoraEnabledOrDisabled:specifier:");
    b.method<&TLVelmoraSettingsController::setPreferenceValueSpecifier>("setPreferenceValue:specifier:");
    b.method<&TLVelmoraSettingsController::updateSettingsDictForKey>("updateSettingsDict:forKey:");
    b.method<&TLVelmoraSettingsController::writeSettings>("writeSettings");
    b.method<&TLVelmoraSettingsController::settings>("settings");
    b.method<&TLVelmoraSettingsController::setSettings>("setSettings:");
    b.ivar<&TLVelmoraSettingsController::m_settings>("_settings");
}

namespace {

bool boolValue(NSObject* value)
{
    return value && respondsToSelector(value, "boolValue"_sel) && msgSend<BOOL>(value, "boolValue"_sel);
}

bool isIPadOrIPod()
{
    return msgSend<bool>(TLVelmoraUtils::classObject(), "isIPadOrIPod"_sel);
}

RefPtr<NSMutableArray> loadList(TLVelmoraSettingsController* controller)
{
    return msgSend<RefPtr<NSMutableArray>>(controller, "loadSpecifiersFromPlistName:target:"_sel,
        NSString::create(TLVelmoraSpecifierListName).get(), static_cast<NSObject*>(controller));
}

} // namespace

RefPtr<NSObject> TLVelmoraSettingsController::initForContentSize(CGSize size)
{
    auto self = msgSendSuper<RefPtr<NSObject>>(
        this, PSListController::classObject(), "initForContentSize:"_sel, size);
    if (!self)
        return nullptr;
    // Null when the file is missing or cannot be read as a dictionary; updateSettingsDictForKey
    // and writeSettings then do nothing, and values go only through the base class.
    m_settings = msgSend<RefPtr<NSMutableDictionary>>(NSMutableDictionary::classObject(),
        "dictionaryWithContentsOfFile:"_sel, TLVelmoraPreferencesPath().get());
    return self;
}

RefPtr<NSMutableArray> TLVelmoraSettingsController::specifiers()
{
    if (m_specifiers)
        return m_specifiers;
    auto list = loadList(this);
    auto settings = msgSend<RefPtr<NSObject>>(TLVelmoraSettings::classObject(), "sharedSettings"_sel);
    if (!msgSend<bool>(settings, "isVelmoraEnabled"_sel)) {
        m_specifiers = msgSend<RefPtr<NSMutableArray>>(this, "hideOtherSpecifiers:"_sel, list.get());
        return m_specifiers;
    }
    if (isIPadOrIPod()) {
        auto favorites = msgSend<RefPtr<NSString>>(NSBundle::mainBundle(),
            "localizedStringForKey:value:table:"_sel, NSString::create("Favorites").get(),
            NSString::create("").get(), static_cast<NSObject*>(nullptr));
        int32_t index = msgSend<int32_t>(
            TLVelmoraUtils::classObject(), "idetifierIndex:identifier:"_sel, list.get(), favorites.get());
        // Takes out the row and the one before it, the higher index first so that the lower one
        // still holds. An index of 0 has no row before it and, like a negative one, removes
        // nothing.
        if (index > 0) {
            list->removeObjectAtIndex(NSUInteger(index));
            list->removeObjectAtIndex(NSUInteger(index - 1));
        }
    }
    m_specifiers = list;
    return m_specifiers;
}

RefPtr<NSMutableArray> TLVelmoraSettingsController::hideOtherSpecifiers(NSObject* object)
{
    RefPtr<NSMutableArray> list = dynamic_cast<NSMutableArray*>(object);
    if (!list || list->count() < 5)
        return list;
    // Keeps the first two and last two rows, working backwards so that removals do not shift the
    // indices still to come. Of 10 rows, 7 down to 2 go and 0, 1, 8 and 9 stay; the caller's own
    // array is changed.
    for (NSInteger index = NSInteger(list->count()) - 3; index >= 2; --index)
        list->removeObjectAtIndex(NSUInteger(index));
    return list;
}

void TLVelmoraSettingsController::velmoraEnabledOrDisabledSpecifier(NSObject* value, NSObject* specifier)
{
    rt::assertIsMainThread();
    msgSend(this, "setPreferenceValue:specifier:"_sel, value, specifier);
    // The new value is stored and synchronised before the shared settings load, so that they can
    // pick it up.
    msgSend<bool>(NSUserDefaults::standardUserDefaults(), "synchronize"_sel);
    msgSend(msgSend<RefPtr<NSObject>>(TLVelmoraSettings::classObject(), "sharedSettings"_sel),
        "loadSettings"_sel);
    if (!m_specifiers)
        return;
    NSInteger shown = NSInteger(m_specifiers->count());
    if (boolValue(value)) {
        auto fresh = loadList(this);
        NSInteger loaded = fresh ? NSInteger(fresh->count()) : 0;
        // The first two and last two rows are already in the list, so only those between are
        // inserted. Of 10 loaded rows, 2 to 7 go in at the same indices; on an iPad or iPod rows 2
        // and 3 are left out, and 4 to 7 go in at 2 to 5.
        NSInteger first = isIPadOrIPod() ? 4 : 2;
        for (NSInteger k = first; k <= loaded - 3; ++k)
            msgSend(this, "insertSpecifier:atIndex:animated:"_sel, fresh->objectAtIndex(NSUInteger(k)).get(),
                k - (first - 2), true);
    } else {
        for (NSInteger index = shown - 3; index >= 2; --index)
            msgSend(this, "removeSpecifierAtIndex:animated:"_sel, index, true);
    }
    msgSend(this, "performSelector:withObject:afterDelay:"_sel, "reloadSpecifiers"_sel,
        static_cast<NSObject*>(nullptr), 0.1);
}

void TLVelmoraSettingsController::setPreferenceValueSpecifier(NSObject* value, NSObject* specifierObject)
{
    rt::assertIsMainThread();
    auto* specifier = dynamic_cast<PSSpecifier*>(specifierObject);
    auto key = specifier ? specifier->propertyForKey(NSString::create("key").get()) : nullptr;
    auto negate = specifier ? specifier->propertyForKey(NSString::create("negate").get()) : nullptr;
    RefPtr<NSObject> stored = value;
    // A negated switch stores the opposite of what it is set to, and both the file and the base
    // class get that stored value. A null value counts as off here, so it is stored as true.
    if (boolValue(negate.get()))
        stored = NSNumber::create(!boolValue(value));
    msgSend(this, "updateSettingsDict:forKey:"_sel, stored.get(), key.get());
    msgSendSuper(this, PSListController::classObject(), "setPreferenceValue:specifier:"_sel, stored.get(),
        specifierObject);
}

void TLVelmoraSettingsController::updateSettingsDictForKey(NSObject* value, NSObject* key)
{
    // Read afresh for each change: the home screen's defaults or another pane
    // may have written the file since this one opened, and writing back the
    // copy read then would undo them. A file missing or unreadable now is
    // left to the framework's own store, which keeps what it held.
    m_settings = msgSend<RefPtr<NSMutableDictionary>>(NSMutableDictionary::classObject(),
        "dictionaryWithContentsOfFile:"_sel, TLVelmoraPreferencesPath().get());
    if (!m_settings)
        return;
    if (value && key)
        m_settings->setObjectForKey(value, key);
    msgSend(this, "writeSettings"_sel);
}

// Writes the whole dictionary each time. A failure is only logged and m_settings keeps the change,
// so a later write tries it again.
void TLVelmoraSettingsController::writeSettings()
{
    if (!m_settings)
        return;
    // Nothing when a value cannot be written as it is: the file keeps it.
    auto data = PropertyList::serialize(m_settings.get(), PropertyList::Format::Binary);
    auto path = TLVelmoraPreferencesPath();
    // Atomically: a pane killed mid-write must leave the old file whole, as
    // the home screen leaves a file it cannot read alone forever.
    if (!data || !foundation::writeFileContents(path->utf8(), *data, true))
        NSLog("com.tovrel.Velmora: Error => %s, [Line %d], Unable to save settings to %@ and settings: %@",
            __func__, __LINE__, static_cast<NSObject*>(path.get()), static_cast<NSObject*>(m_settings.get()));
}

void TLVelmoraSettingsController::setSettings(NSObject* settings)
{
    // Shares the caller's dictionary without copying it. Anything but a mutable dictionary leaves
    // null here, which turns off writing to the file.
    m_settings = dynamic_cast<NSMutableDictionary*>(settings);
}
