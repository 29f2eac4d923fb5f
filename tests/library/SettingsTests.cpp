#include "support/SimulatedDevice.h"

#include <foundation/NSDate.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>

#include <TLVelmoraSettings.h>
#include <TLVelmoraWrittenPreferences.h>

#include <fstream>

namespace {

constexpr const char* preferencesPath = "/var/mobile/Library/Preferences/com.tovrel.velmora.plist";

// Bundling the switches lets one comparison also catch a key that sets the wrong switch. The
// defaulted operator== compares member by member.
struct Switches {
    bool enabled, lockScreen, tapOnCall, favorites;
    bool operator==(const Switches&) const = default;
};

// Gives googletest something readable for a failure: true, false, true, false prints as {1010}, in
// member order.
std::ostream& operator<<(std::ostream& out, const Switches& s)
{
    return out << "{" << s.enabled << s.lockScreen << s.tapOnCall << s.favorites << "}";
}

// The messages are listed in the order of the struct's members. All four are bool, so swapping two
// lines would still compile and mix up the switches.
Switches switchesOf(const NSObject* settings)
{
    return {msgSend<BOOL>(settings, "isVelmoraEnabled"_sel),
        msgSend<BOOL>(settings, "isVelmoraOnLockScreen"_sel),
        msgSend<BOOL>(settings, "isVelmoraTapOnCall"_sel),
        msgSend<BOOL>(settings, "isVelmoraFavoritesEnabled"_sel)};
}

class SettingsTest : public testing::Test {
protected:
    SimulatedDevice device;

    // A fresh instance, as sharedSettings makes one.
    RefPtr<NSObject> makeSettings()
    {
        // init reads the file by itself, so the preferences have to be written before this is
        // called. The shared object would not do here, as its switches could come from an earlier
        // test.
        return msgSend<RefPtr<NSObject>>(
            msgSend<RefPtr<NSObject>>(TLVelmoraSettings::classObject(), "alloc"_sel), "init"_sel);
    }

    void writePreferences(NSDictionary::Entries entries, PropertyList::Format format)
    {
        std::filesystem::create_directories(device.real(preferencesPath).parent_path());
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
    // A missing file gives nil here rather than an empty dictionary.
    EXPECT_FALSE(msgSend<RefPtr<NSObject>>(
        TLVelmoraSettings::classObject(), "settingsDictionary:"_sel, NSString::create(preferencesPath)));
}

TEST_F(SettingsTest, EachKeyFillsItsOwnSwitchAndMissingKeysAreFalse)
{
    writePreferences({entry("VelmoraEnabled", NSNumber::create(true))}, PropertyList::Format::XML);
    EXPECT_EQ(switchesOf(makeSettings().get()), (Switches {true, false, false, false}));
    // Each write replaces the whole file, so VelmoraEnabled from the step before is gone and its
    // switch falls back to false. The unrelated key must not disturb the others. Note that
    // VelmoraCallOnTapEnabled feeds isVelmoraTapOnCall, with the words in a different order.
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
        // "  +0012" counts as true because the spaces, the sign and the leading zeros are passed
        // over and the next digit is 1. A date and a dictionary have no boolean value and read as
        // false instead of failing.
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
    EXPECT_NE(device.readRaw(preferencesPath).rfind("bplist", 0), std::string::npos);
    EXPECT_EQ(switchesOf(makeSettings().get()), fromXml);
    EXPECT_EQ(fromXml, (Switches {true, false, true, false}));
}

TEST_F(SettingsTest, FileThatIsNotADictionaryReadsAsFalse)
{
    for (const char* contents : {"", "garbage", "<plist version=\"1.0\"><array><true/></array></plist>"}) {
        device.writeRaw(preferencesPath, contents);
        EXPECT_EQ(switchesOf(makeSettings().get()), (Switches {false, false, false, false})) << contents;
        EXPECT_FALSE(msgSend<RefPtr<NSObject>>(
            TLVelmoraSettings::classObject(), "settingsDictionary:"_sel, NSString::create(preferencesPath)));
    }
}

TEST_F(SettingsTest, SwitchesChangeOnlyWhenLoadSettingsIsSent)
{
    writePreferences({entry("VelmoraCallOnTapEnabled", NSNumber::create(true))}, PropertyList::Format::XML);
    auto settings = makeSettings();
    writePreferences({entry("VelmoraCallOnTapEnabled", NSNumber::create(false))}, PropertyList::Format::XML);
    EXPECT_TRUE(msgSend<BOOL>(settings, "isVelmoraTapOnCall"_sel))
        << "the file changed, the switches did not";

    msgSend(settings, "setIsVelmoraTapOnCall:"_sel, YES);
    std::string before = device.readRaw(preferencesPath);
    EXPECT_TRUE(msgSend<BOOL>(settings, "isVelmoraTapOnCall"_sel));
    EXPECT_EQ(device.readRaw(preferencesPath), before) << "a setter never writes the file";

    msgSend(settings, "loadSettings"_sel);
    EXPECT_FALSE(msgSend<BOOL>(settings, "isVelmoraTapOnCall"_sel));
}

TEST_F(SettingsTest, SharedSettingsIsOneObject)
{
    auto first = msgSend<RefPtr<NSObject>>(TLVelmoraSettings::classObject(), "sharedSettings"_sel);
    // The class is looked up by name this time, so both routes to it have to lead to the same
    // instance.
    auto second = msgSend<RefPtr<NSObject>>(objc_getClass("TLVelmoraSettings"), "sharedSettings"_sel);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(object_getClassName(first.get()), "TLVelmoraSettings");
}

TEST_F(SettingsTest, SettingsDictionaryIsAnImmutableCopy)
{
    writePreferences({entry("VelmoraEnabled", NSNumber::create(true))}, PropertyList::Format::Binary);
    auto dictionary = msgSend<RefPtr<NSObject>>(
        TLVelmoraSettings::classObject(), "settingsDictionary:"_sel, NSString::create(preferencesPath));
    ASSERT_TRUE(dictionary);
    EXPECT_TRUE(msgSend<BOOL>(dictionary, "isKindOfClass:"_sel, NSDictionary::classObject()));
    // A mutable dictionary is also a kind of NSDictionary, so the check above would accept one.
    // This one rules it out.
    EXPECT_FALSE(msgSend<BOOL>(dictionary, "isKindOfClass:"_sel, NSMutableDictionary::classObject()));
}

// Start-up writes the defaults and the store reads the file right after.
TEST_F(SettingsTest, TheReadRightAfterStartUpsWriteTakesTheValuesWrittenOnceAndAChangedFileIsReadAsItIs)
{
    std::filesystem::create_directories(device.real(preferencesPath).parent_path());
    auto name = NSString::create("Velmora");
    auto preferences
        = NSDictionary::create({entry("VelmoraEnabled", NSNumber::create(true)), entry("name", name)});
    auto path = NSString::create(preferencesPath);
    auto read = [&] {
        return msgSend<RefPtr<NSDictionary>>(
            TLVelmoraSettings::classObject(), "settingsDictionary:"_sel, path);
    };
    ASSERT_TRUE(TLVelmoraWritePreferences(preferences.get(), path.get()));
    auto first = read();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isEqual(preferences.get()));
    EXPECT_EQ(first->get<NSString>("name").get(), name.get()) << "the values written, not parsed again";
    auto second = read();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isEqual(first.get()));
    EXPECT_NE(second->get<NSString>("name").get(), name.get()) << "handed over once: the next read parses";

    // Written again, then changed in place to the same size by another writer.
    ASSERT_TRUE(TLVelmoraWritePreferences(preferences.get(), path.get()));
    std::string text = device.readRaw(preferencesPath);
    size_t at = text.find("<string>Velmora");
    ASSERT_NE(at, std::string::npos);
    text[at + 8] = 'W';
    std::ofstream(device.real(preferencesPath), std::ios::binary | std::ios::in) << text;
    auto changed = read();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->get<NSString>("name")->utf8(), "Welmora");
    EXPECT_EQ(switchesOf(makeSettings().get()), (Switches {true, false, false, false}));
}

} // namespace
