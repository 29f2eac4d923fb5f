#include "foundation/DeviceRootFixture.h"

#include <foundation/NSDate.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>

#include <TLVelmoraSettings.h>

namespace {

constexpr const char* preferencesPath = "/var/mobile/Library/Preferences/com.tovrel.velmora.plist";

struct Switches {
    bool enabled, lockScreen, tapOnCall, favorites;
    bool operator==(const Switches&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Switches& s)
{
    return out << "{" << s.enabled << s.lockScreen << s.tapOnCall << s.favorites << "}";
}

Switches switchesOf(const NSObject* settings)
{
    return {msgSend<BOOL>(settings, "isVelmoraEnabled"), msgSend<BOOL>(settings, "isVelmoraOnLockScreen"),
        msgSend<BOOL>(settings, "isVelmoraTapOnCall"), msgSend<BOOL>(settings, "isVelmoraFavoritesEnabled")};
}

class SettingsTest : public DeviceRootTest {
protected:
    // A fresh instance, as sharedSettings makes one.
    RefPtr<NSObject> makeSettings()
    {
        return msgSend<RefPtr<NSObject>>(
            msgSend<RefPtr<NSObject>>(TLVelmoraSettings::classObject(), "alloc"), "init");
    }

    void writePreferences(NSDictionary::Entries entries, PropertyList::Format format)
    {
        std::filesystem::create_directories(real(preferencesPath).parent_path());
        ASSERT_TRUE(PropertyList::write(
            NSDictionary::create(std::move(entries)).get(), preferencesPath, format, true));
    }

    static NSDictionary::Entry entry(const char* key, RefPtr<NSObject> value)
    {
        return {NSString::create(key), value};
    }
};

TEST_F(SettingsTest, NoFileReadsEveryDefaultAsFalse)
{
    EXPECT_EQ(switchesOf(makeSettings().get()), (Switches {false, false, false, false}));
    EXPECT_FALSE(msgSend<RefPtr<NSObject>>(
        TLVelmoraSettings::classObject(), "settingsDictionary:", NSString::create(preferencesPath)));
}

TEST_F(SettingsTest, EachKeyFillsItsOwnSwitchAndMissingKeysAreFalse)
{
    writePreferences({entry("VelmoraEnabled", NSNumber::create(true))}, PropertyList::Format::XML);
    EXPECT_EQ(switchesOf(makeSettings().get()), (Switches {true, false, false, false}));
    writePreferences({entry("VelmoraLockScreenEnabled", NSNumber::create(true)),
                         entry("VelmoraCallOnTapEnabled", NSNumber::create(true)),
                         entry("Unrelated", NSNumber::create(true))},
        PropertyList::Format::XML);
    EXPECT_EQ(switchesOf(makeSettings().get()), (Switches {false, true, true, false}));
    writePreferences(
        {entry("VelmoraFavoritesEnabled", NSNumber::create(true))}, PropertyList::Format::Binary);
    EXPECT_EQ(switchesOf(makeSettings().get()), (Switches {false, false, false, true}));
}

TEST_F(SettingsTest, ValuesAreReadAsThePlatformReadsBooleans)
{
    struct Case {
        RefPtr<NSObject> value;
        bool expected;
    } cases[] = {
        {NSNumber::create(false), false},
        {NSNumber::create(2), true},
        {NSNumber::create(0.0), false},
        {NSString::create("YES"), true},
        {NSString::create("  +0012"), true},
        {NSString::create("no"), false},
        {NSDate::create(0), false},
        {NSDictionary::create(), false},
    };
    for (auto& test : cases) {
        writePreferences({entry("VelmoraEnabled", test.value)}, PropertyList::Format::Binary);
        EXPECT_EQ(switchesOf(makeSettings().get()).enabled, test.expected)
            << object_getClassName(test.value.get());
    }
}

TEST_F(SettingsTest, BinaryAndXmlFilesGiveTheSameSwitches)
{
    NSDictionary::Entries values = {entry("VelmoraEnabled", NSNumber::create(true)),
        entry("VelmoraLockScreenEnabled", NSNumber::create(false)),
        entry("VelmoraCallOnTapEnabled", NSNumber::create(true)),
        entry("VelmoraFavoritesEnabled", NSNumber::create(false))};
    writePreferences(values, PropertyList::Format::XML);
    Switches fromXml = switchesOf(makeSettings().get());
    writePreferences(values, PropertyList::Format::Binary);
    EXPECT_NE(readRaw(preferencesPath).rfind("bplist", 0), std::string::npos);
    EXPECT_EQ(switchesOf(makeSettings().get()), fromXml);
    EXPECT_EQ(fromXml, (Switches {true, false, true, false}));
}

TEST_F(SettingsTest, FileThatIsNotADictionaryReadsAsFalse)
{
    for (const char* contents : {"", "garbage", "<plist version=\"1.0\"><array><true/></array></plist>"}) {
        writeRaw(preferencesPath, contents);
        EXPECT_EQ(switchesOf(makeSettings().get()), (Switches {false, false, false, false})) << contents;
        EXPECT_FALSE(msgSend<RefPtr<NSObject>>(
            TLVelmoraSettings::classObject(), "settingsDictionary:", NSString::create(preferencesPath)));
    }
}

TEST_F(SettingsTest, SwitchesChangeOnlyWhenLoadSettingsIsSent)
{
    writePreferences({entry("VelmoraCallOnTapEnabled", NSNumber::create(true))}, PropertyList::Format::XML);
    auto settings = makeSettings();
    writePreferences({entry("VelmoraCallOnTapEnabled", NSNumber::create(false))}, PropertyList::Format::XML);
    EXPECT_TRUE(msgSend<BOOL>(settings, "isVelmoraTapOnCall")) << "the file changed, the switches did not";

    msgSend(settings, "setIsVelmoraTapOnCall:", YES);
    std::string before = readRaw(preferencesPath);
    EXPECT_TRUE(msgSend<BOOL>(settings, "isVelmoraTapOnCall"));
    EXPECT_EQ(readRaw(preferencesPath), before) << "a setter never writes the file";

    msgSend(settings, "loadSettings");
    EXPECT_FALSE(msgSend<BOOL>(settings, "isVelmoraTapOnCall"));
}

TEST_F(SettingsTest, SharedSettingsIsOneObject)
{
    auto first = msgSend<RefPtr<NSObject>>(TLVelmoraSettings::classObject(), "sharedSettings");
    auto second = msgSend<RefPtr<NSObject>>(objc_getClass("TLVelmoraSettings"), "sharedSettings");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(object_getClassName(first.get()), "TLVelmoraSettings");
}

TEST_F(SettingsTest, SettingsDictionaryIsAnImmutableCopy)
{
    writePreferences({entry("VelmoraEnabled", NSNumber::create(true))}, PropertyList::Format::Binary);
    auto dictionary = msgSend<RefPtr<NSObject>>(
        TLVelmoraSettings::classObject(), "settingsDictionary:", NSString::create(preferencesPath));
    ASSERT_TRUE(dictionary);
    EXPECT_TRUE(msgSend<BOOL>(dictionary, "isKindOfClass:", NSDictionary::classObject()));
    EXPECT_FALSE(msgSend<BOOL>(dictionary, "isKindOfClass:", NSMutableDictionary::classObject()));
}

} // namespace
