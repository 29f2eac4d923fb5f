// The settings pane: the list's two shapes and the moves between them, and
// what a switch change leaves in the preferences file.

#include "SettingsPaneFixture.h"

#include "support/BinaryPropertyList.h"

#include <foundation/NSArray.h>
#include <foundation/NSBundle.h>
#include <notify/CFNotificationCenter.h>
#include <uikit/UITableView.h>

using namespace std::chrono_literals;

namespace {

// A test writes the preferences file, opens a pane, which reads the file at that moment, and then
// taps a switch by its label. The effects are checked in three places that can differ: the list
// shown, the pane's copy in memory and the file itself. Work the pane puts off runs only when the
// test advances the main run loop's clock.
class SettingsControllerTest : public SettingsPaneTest {
protected:
    // Call this before openPane, because the model decides whether the favourites entries are in
    // the list that the pane builds.
    void useDevice(const char* model)
    {
        device.change([&](device::DeviceDescription& description) { description.model = model; });
    }
};

TEST_F(SettingsControllerTest, OpeningWithTheMainSwitchOffShowsTheFirstTwoAndLastTwoEntries)
{
    writeSwitches(false);
    auto pane = openPane();
    EXPECT_EQ(shown(*pane), reducedList);
    auto table = pane->table();
    // The four entries make two sections: the header with the main switch as its only row, and the
    // last two entries. The header has no label, which is why it does not appear among the shown
    // labels.
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1) << "the main switch under the header";
}

TEST_F(SettingsControllerTest, OpeningWithTheMainSwitchOnShowsEverythingButTheFavouritesOnAPadOrPod)
{
    struct Case {
        const char* model;
        bool favourites;
    } cases[] {{"iPhone6,1", true}, {"iPad4,1", false}, {"iPod5,1", false}};
    // Written once for all models, as opening a pane changes no switch; only the model differs
    // from round to round.
    writeSwitches(true);
    for (auto& c : cases) {
        SCOPED_TRACE(c.model);
        useDevice(c.model);
        auto expected = fullList;
        // The prefix takes out both the "Favorites Row" heading and the "Favorites" switch, so no
        // empty section is expected on a pad or pod.
        if (!c.favourites)
            std::erase_if(expected, [](auto& label) { return label.starts_with("Favorites"); });
        EXPECT_EQ(shown(*openPane()), expected);
    }
}

TEST_F(SettingsControllerTest, TurningTheMainSwitchOnInsertsTheFeatureBlockAndRebuildsInTheSameShape)
{
    struct Case {
        const char* model;
        bool favourites;
    } cases[] {{"iPhone6,1", true}, {"iPad4,1", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.model);
        useDevice(c.model);
        // Written again in each round, because the tap of the round before left the main switch
        // on.
        writeSwitches(false);
        auto pane = openPane();
        ASSERT_EQ(shown(*pane), reducedList);
        // Holding a reference keeps this array alive, so a rebuilt list cannot get the same
        // address and pass for the old one. The comparisons below are about which array it is, not
        // about its contents.
        auto before = msgSend<RefPtr<NSArray>>(pane, "specifiers"_sel);

        tapSwitch(*pane, "Enabled");
        auto expected = fullList;
        if (!c.favourites)
            std::erase_if(expected, [](auto& label) { return label.starts_with("Favorites"); });
        EXPECT_EQ(shown(*pane), expected) << "inserted at once";
        EXPECT_EQ(msgSend<RefPtr<NSArray>>(pane, "specifiers"_sel), before) << "into the shown list";
        EXPECT_TRUE(TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject())->isVelmoraEnabled());

        // The rebuild is due 0.1 s after the tap: 99 ms is just short of it, and 99 + 2 = 101 ms
        // is just past it. The rebuilt list must look the same as the one the insertion left, or
        // the pane would jump under the user's finger.
        RunLoop::main().advanceClock(99ms);
        EXPECT_EQ(msgSend<RefPtr<NSArray>>(pane, "specifiers"_sel), before) << "not rebuilt before 0.1 s";
        RunLoop::main().advanceClock(2ms);
        EXPECT_NE(msgSend<RefPtr<NSArray>>(pane, "specifiers"_sel), before) << "rebuilt from the list";
        EXPECT_EQ(shown(*pane), expected);
        // The favourites have a section of their own, so a device without them has four sections
        // and not five.
        EXPECT_EQ(pane->table()->numberOfSections(), c.favourites ? 5 : 4);
    }
}

TEST_F(SettingsControllerTest, TurningTheMainSwitchOffRemovesTheFeatureBlock)
{
    writeSwitches(true);
    auto pane = openPane();
    ASSERT_EQ(shown(*pane), fullList);
    tapSwitch(*pane, "Enabled");
    EXPECT_EQ(shown(*pane), reducedList);
    // Lets the time for a delayed rebuild pass; whatever runs then must not bring the removed
    // entries back.
    RunLoop::main().advanceClock(100ms);
    EXPECT_EQ(shown(*pane), reducedList);
    EXPECT_FALSE(TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject())->isVelmoraEnabled());
}

// The file as another writer left it after the pane opened (the home
// screen's defaults, another pane) with the one key changed: nothing of the
// other writer's is undone by the copy the pane read when it opened.
TEST_F(SettingsControllerTest, AChangeWritesTheFileAsItIsNowWithTheOneKeyChanged)
{
    writePreferences({flag(TLVelmoraEnabledKey, true), flag(TLVelmoraLockScreenEnabledKey, true),
        flag(TLVelmoraCallOnTapEnabledKey, true), flag(TLVelmoraFavoritesEnabledKey, true),
        {NSString::create("Other"), NSString::create("kept")}});
    auto pane = openPane();
    // Stands for the other writer: the pane has already read the file, and now the lock screen
    // switch is off and a new key is there. Writing the pane's older copy would turn the switch on
    // again and lose "Later".
    writePreferences({flag(TLVelmoraEnabledKey, true), flag(TLVelmoraLockScreenEnabledKey, false),
        flag(TLVelmoraCallOnTapEnabledKey, true), flag(TLVelmoraFavoritesEnabledKey, true),
        {NSString::create("Other"), NSString::create("kept")},
        {NSString::create("Later"), NSString::create("new")}});
    tapSwitch(*pane, "Tap to Call");
    EXPECT_EQ(device.readRaw(preferencesPath).substr(0, 8), "bplist00");
    auto file = preferences();
    ASSERT_TRUE(file);
    // Four switches, "Other" and "Later": no key is lost and none is added.
    EXPECT_EQ(file->count(), 6u);
    EXPECT_FALSE(file->get<NSNumber>(TLVelmoraCallOnTapEnabledKey)->boolValue());
    EXPECT_FALSE(file->get<NSNumber>(TLVelmoraLockScreenEnabledKey)->boolValue()) << "the later writer's";
    for (const char* key : {TLVelmoraEnabledKey, TLVelmoraFavoritesEnabledKey})
        EXPECT_TRUE(file->get<NSNumber>(key)->boolValue()) << key;
    EXPECT_EQ(file->get<NSString>("Other")->utf8(), "kept");
    EXPECT_EQ(file->get<NSString>("Later")->utf8(), "new");
}

TEST_F(SettingsControllerTest, TheChangeNotificationFollowsTheWrittenFile)
{
    writeSwitches(true);
    // The notification center takes a plain function, so the observer can capture nothing and
    // needs a static list to write to. It outlives the test body, hence the clear before use.
    static std::vector<bool> seen;
    seen.clear();
    auto observer = [](CFNotificationCenterRef, void*, CFStringRef, const void*, CFDictionaryRef) {
        // Reads the file at the moment the notification arrives. The switch was on before the tap,
        // so a notification sent ahead of the write could still find true here.
        auto file = dynamicDowncast<NSDictionary>(PropertyList::read(preferencesPath));
        seen.push_back(file && file->get<NSNumber>(TLVelmoraLockScreenEnabledKey)->boolValue());
    };
    int token = 0;
    // The address of the local token only serves to identify this observer, so that it alone can
    // be removed again. The removal has to come before the test returns, as the address means
    // nothing afterwards.
    CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), &token, observer,
        NSString::create(TLVelmoraSettingsChangedNotification).get(), nullptr,
        CFNotificationSuspensionBehaviorDeliverImmediately);
    auto pane = openPane();
    tapSwitch(*pane, "Show on Lock Screen");
    // The notification is delivered through the run loop, not during the tap, so the test waits
    // for it, for five seconds at most.
    RunLoop::main().runUntil([] { return !seen.empty(); }, 5s);
    CFNotificationCenterRemoveEveryObserver(CFNotificationCenterGetDarwinNotifyCenter(), &token);
    // Comparing the whole list also checks the number: one change gave one notification.
    EXPECT_EQ(seen, std::vector<bool> {false});
}

TEST_F(SettingsControllerTest, ANegatedSwitchStoresAndHandsOnTheInverseOfItsState)
{
    writeSwitches(true);
    auto pane = openPane();
    // This specifier is built by hand and never joins the pane's list; the setter is called with
    // it directly, as a tap on its switch would do.
    auto specifier
        = PSSpecifier::preferenceSpecifierNamed(nullptr, NSString::create("Hide taps").get(), pane.get(),
            "setPreferenceValue:specifier:"_sel, "readPreferenceValue:"_sel, nullptr, PSSwitchCell, nullptr);
    specifier->setPropertyForKey(
        NSString::create(TLVelmoraCallOnTapEnabledKey).get(), NSString::create("key").get());
    specifier->setPropertyForKey(NSNumber::create(true).get(), NSString::create("negate").get());
    // A domain of its own shows what the base class was handed.
    specifier->setPropertyForKey(
        NSString::create("com.example.negated").get(), NSString::create("defaults").get());
    // With "negate" set, true becomes false before anything is stored. The pane writes false to
    // its own file, and the base class writes what it was handed to the domain under "defaults".
    // In one shared file both writes would hit the same key, and the second would hide a mistake
    // in the first.
    msgSend(pane, "setPreferenceValue:specifier:"_sel, NSNumber::create(true).get(), specifier.get());
    EXPECT_FALSE(preferences()->get<NSNumber>(TLVelmoraCallOnTapEnabledKey)->boolValue());
    auto stored = dynamicDowncast<NSDictionary>(
        PropertyList::read("/var/mobile/Library/Preferences/com.example.negated.plist"));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->get<NSNumber>(TLVelmoraCallOnTapEnabledKey)->boolValue());
}

TEST_F(SettingsControllerTest, WithoutAFileAtOpeningOnlyTheBaseClassStoresAndNothingIsLogged)
{
    auto pane = openPane();
    // No file means no dictionary in memory, and without one the pane skips its own write. That is
    // why no save error may appear in the log although the pane saved nothing itself.
    EXPECT_FALSE(pane->settings());
    testing::internal::CaptureStderr();
    tapSwitch(*pane, "Enabled");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("Unable to save settings"), std::string::npos) << log;
    auto file = preferences();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->count(), 1u) << "the key the base class stores";
    EXPECT_TRUE(file->get<NSNumber>(TLVelmoraEnabledKey)->boolValue());
}

// The folder of the file replaced by a link after the pane opened: the file
// still reads through it, but neither the pane nor the base class writes
// through it. The change is logged, kept in memory, and the switch shows what
// the file holds.
TEST_F(SettingsControllerTest, AFailedWriteLogsThePathKeepsTheChangeInMemoryAndShowsTheFile)
{
    writeSwitches(true);
    auto pane = openPane();
    auto folder = device.real(preferencesPath).parent_path();
    auto moved = device.root() / "elsewhere";
    std::filesystem::rename(folder, moved);
    // The link takes the folder's old name, so the path stays the same and reads still work; only
    // a write that refuses to follow links notices the change.
    std::filesystem::create_directory_symlink(moved, folder);
    std::string before = device.readRaw(preferencesPath);
    testing::internal::CaptureStderr();
    tapSwitch(*pane, "Tap to Call");
    std::string log = testing::internal::GetCapturedStderr();
    // The match stops before the line number, which moves whenever the source that logs it is
    // edited.
    EXPECT_NE(log.find("com.tovrel.Velmora: Error => writeSettings, [Line "), std::string::npos) << log;
    EXPECT_NE(
        log.find("Unable to save settings to /var/mobile/Library/Preferences/com.tovrel.velmora.plist and "
                 "settings: {"),
        std::string::npos)
        << log;
    // After the failed write the states differ on purpose: the copy in memory says off, while the
    // file and the switch still say on. Code that needs the stored value must not take it from the
    // pane's settings.
    EXPECT_FALSE(pane->settings()->get<NSNumber>(TLVelmoraCallOnTapEnabledKey)->boolValue());
    EXPECT_EQ(device.readRaw(preferencesPath), before);
    auto cell = pane->cachedCellForSpecifier(specifierNamed(*pane, "Tap to Call").get());
    EXPECT_TRUE(dynamicDowncast<UISwitch>(msgSend<RefPtr<NSObject>>(cell, "control"_sel))->isOn())
        << "the switch shows what the file holds";
}

// A value the file holds but that cannot be written back as it is (here an
// ASCII string of a binary list holding a byte above 127): a change is not
// saved rather than saved with that value cut, and the pane says so.
TEST_F(SettingsControllerTest, AStoredValueThatCannotBeWrittenBackLeavesTheFileAsItWasAndIsLogged)
{
    // Binary format is asked for because the string then lies in the file as plain bytes that can
    // be found and altered in place.
    writePreferences({flag(TLVelmoraEnabledKey, true), flag(TLVelmoraLockScreenEnabledKey, true),
                         flag(TLVelmoraCallOnTapEnabledKey, true), flag(TLVelmoraFavoritesEnabledKey, true),
                         {NSString::create("Other"), NSString::create("PSSwitchCell")}},
        PropertyList::Format::Binary);
    std::string file = device.readRaw(preferencesPath);
    size_t at = file.find("PSSwitchCell");
    ASSERT_NE(at, std::string::npos);
    // Overwrites the "w" of "PSSwitchCell". One byte replaces one byte, so the offsets stored in
    // the binary list still fit and the file as a whole stays readable; only this string is out of
    // range.
    file[at + 3] = '\x85';
    std::ofstream(device.real(preferencesPath), std::ios::binary) << file;
    auto pane = openPane();
    // The damaged string must not stop the file from being read, or the test would take the path
    // for unreadable files, where the old file is set aside and replaced.
    ASSERT_TRUE(pane->settings());
    testing::internal::CaptureStderr();
    tapSwitch(*pane, "Tap to Call");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(device.readRaw(preferencesPath), file);
    EXPECT_NE(log.find("Unable to save settings to /var/mobile/Library/Preferences/com.tovrel.velmora.plist"),
        std::string::npos)
        << log;
    EXPECT_FALSE(pane->settings()->get<NSNumber>(TLVelmoraCallOnTapEnabledKey)->boolValue());
}

// A UID, a set or a string with a lone surrogate beside the switches (which
// a binary list can hold, and the Preferences framework's write would change
// into a dictionary, an array and "x"): neither the pane nor the framework
// writes, both say so, and the switch shows what the file holds.
TEST_F(SettingsControllerTest, AUidASetOrALoneSurrogateInTheFileIsNeverWrittenBack)
{
    // In each vector the first string is the object stored under "Other", and any further ones are
    // appended after the dictionary's own objects. Only the set needs one, for its member.
    const std::pair<const char*, std::vector<std::string>> held[] = {{"a UID", {binaryUID5}},
        {"a set", {"\xC1\x0B", binaryTrue}}, {"a lone surrogate", {binaryLoneSurrogate}}};
    for (const auto& [name, value] : held) {
        // The index in the set's second byte follows from the number of keys: one dictionary, five
        // keys and five values use 0 to 10, so the appended object is 11. A sixth key would use
        // two more and move it to 13.
        SCOPED_TRACE(name);
        // Objects 0 to 10: the dictionary, its five keys, their values; the set holds object 11.
        std::string file = binaryDictionary(
            {{TLVelmoraEnabledKey, binaryTrue}, {TLVelmoraLockScreenEnabledKey, binaryTrue},
                {TLVelmoraCallOnTapEnabledKey, binaryTrue}, {TLVelmoraFavoritesEnabledKey, binaryTrue},
                {"Other", value[0]}},
            {value.begin() + 1, value.end()});
        std::ofstream(device.real(preferencesPath), std::ios::binary) << file;
        auto pane = openPane();
        testing::internal::CaptureStderr();
        tapSwitch(*pane, "Tap to Call");
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(device.readRaw(preferencesPath), file);
        EXPECT_NE(
            log.find("Unable to save settings to /var/mobile/Library/Preferences/com.tovrel.velmora.plist"),
            std::string::npos)
            << log;
        // Both writers must refuse. If only the pane did, the framework's store, which writes the
        // same file, would still replace the value with a changed one.
        EXPECT_NE(log.find("com.tovrel.velmora.plist: a value has no property list form"), std::string::npos)
            << "the framework's own store: " << log;
        auto cell = pane->cachedCellForSpecifier(specifierNamed(*pane, "Tap to Call").get());
        EXPECT_TRUE(dynamicDowncast<UISwitch>(msgSend<RefPtr<NSObject>>(cell, "control"_sel))->isOn());
    }
}

// A file that does not read as preferences is replaced by the change, but
// what it held is kept beside it, and a second one does not replace the first.
TEST_F(SettingsControllerTest, AFileThatCannotBeReadIsKeptBesideTheOneAChangeWrites)
{
    // This is a valid property list whose root is an array, so it parses without an error and must
    // be turned down for its type. The other text fails earlier, in the parser.
    auto list = PropertyList::serialize(
        NSArray::create({NSString::create("a list")}).get(), PropertyList::Format::XML);
    ASSERT_TRUE(list);
    const std::string unreadable[] = {"<?xml version=\"1.0\"?><plist><dict><key>Velmora", // cut short
        std::string(list->begin(), list->end())}; // not a dictionary
    for (size_t i = 0; i < std::size(unreadable); ++i) {
        // Puts unreadable contents back over the good file the round before produced. The copy
        // kept in that round stays where it is, so the second round finds its name taken.
        device.writeRaw(preferencesPath, unreadable[i]);
        auto pane = openPane();
        testing::internal::CaptureStderr();
        tapSwitch(*pane, "Enabled");
        std::string log = testing::internal::GetCapturedStderr();
        auto file = preferences();
        ASSERT_TRUE(file) << i;
        EXPECT_TRUE(file->get<NSNumber>(TLVelmoraEnabledKey)->boolValue());
        // The first copy gets ".unreadable"; the second, with i = 1, gets ".unreadable-1".
        std::string kept = std::string(preferencesPath) + (i ? ".unreadable-1" : ".unreadable");
        EXPECT_EQ(device.readRaw(kept), unreadable[i]);
        EXPECT_NE(log.find("kept as " + kept), std::string::npos) << log;
    }
    EXPECT_EQ(device.readRaw(std::string(preferencesPath) + ".unreadable"), unreadable[0]);
}

TEST_F(SettingsControllerTest, TheSwitchesShowTheStoredValuesAndTheirDefaultWhenAKeyIsMissing)
{
    // The favourites key is left out on purpose, to bring up the default. The lock screen switch
    // is stored as off, so a stored false is told apart from a missing key that falls back to a
    // default.
    writePreferences({flag(TLVelmoraEnabledKey, true), flag(TLVelmoraLockScreenEnabledKey, false),
        flag(TLVelmoraCallOnTapEnabledKey, true)});
    auto pane = openPane();
    auto isOn = [&](const char* label) {
        auto cell = pane->cachedCellForSpecifier(specifierNamed(*pane, label).get());
        return dynamicDowncast<UISwitch>(msgSend<RefPtr<NSObject>>(cell, "control"_sel))->isOn();
    };
    EXPECT_TRUE(isOn("Enabled"));
    EXPECT_FALSE(isOn("Show on Lock Screen"));
    EXPECT_TRUE(isOn("Tap to Call"));
    EXPECT_FALSE(isOn("Favorites")) << "the list's default";
}

TEST_F(SettingsControllerTest, AListOfFewerThanFiveEntriesIsNeitherShortenedNorGrown)
{
    writeSwitches(false);
    auto pane = openPane();
    auto list = NSMutableArray::create();
    for (int i = 0; i < 4; ++i)
        list->addObject(PSSpecifier::groupSpecifierWithName(nullptr, nullptr).get());
    // The method keeps the first two and the last two entries. With four, these are the whole
    // list; with three, the two ends would overlap and the middle entry would come out twice,
    // which is why short lists are returned as they are.
    auto hidden = msgSend<RefPtr<NSArray>>(pane, "hideOtherSpecifiers:"_sel, list.ptr());
    EXPECT_EQ(hidden->count(), 4u);
}

} // namespace
