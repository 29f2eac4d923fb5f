// The settings pane in real processes of a simulated device: the Settings
// app killed while it writes, and the Settings app and the home screen
// running side by side.

#include "support/SimulatedDevice.h"

#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>

#include <TLVelmoraSettings.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "support/ChildProcess.h"

namespace {

class SettingsProcessTest : public testing::Test {
protected:
    // A kill is what is tested, not a power cut; a thousand writes.
    SimulatedDevice device {{.root = SimulatedDevice::Root::Memory}};

    static constexpr const char* preferencesPath = "/var/mobile/Library/Preferences/com.tovrel.velmora.plist";

    void writeEverySwitchOn()
    {
        auto yes = NSNumber::create(true);
        NSDictionary::Entries entries;
        for (const char* key : {TLVelmoraEnabledKey, TLVelmoraLockScreenEnabledKey,
                 TLVelmoraCallOnTapEnabledKey, TLVelmoraFavoritesEnabledKey})
            entries.push_back({NSString::create(key), yes});
        std::filesystem::create_directories(device.real("/var/mobile/Library/Preferences"));
        ASSERT_TRUE(PropertyList::write(
            NSDictionary::create(entries).get(), preferencesPath, PropertyList::Format::XML, false));
    }

    // The settings helper's command, the device root and the build's libraries, then the rest.
    std::vector<std::string> helper(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin() + 1, {device.root().string(), VELMORA_BUILD_LIBRARIES});
        arguments.insert(arguments.begin(), VELMORA_SETTINGS_HELPER);
        return arguments;
    }
};

TEST_F(SettingsProcessTest, KilledAnywhereAmongAThousandWritesTheFileStillHoldsEverySwitch)
{
    writeEverySwitchOn();
    // Where the kills land comes from the seed, printed so that a failing run
    // can be replayed with VELMORA_KILL_SEED set to it.
    unsigned seed = std::random_device()();
    if (const char* fixed = std::getenv("VELMORA_KILL_SEED"))
        seed = unsigned(std::strtoul(fixed, nullptr, 10));
    std::printf("kill seed %u (VELMORA_KILL_SEED=%u replays it)\n", seed, seed);
    SCOPED_TRACE("VELMORA_KILL_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    constexpr size_t writes = 1000;
    size_t total = 0;
    for (int round = 0; round < 5; ++round) {
        ChildProcess child(helper({"writes"}));
        ASSERT_TRUE(child.started());
        size_t wanted = std::uniform_int_distribution<size_t>(1, writes - 1)(random);
        size_t done = child.read(wanted).size();
        child.kill(SIGKILL);
        std::printf("round %d: killed after %zu of %zu writes read\n", round, done, wanted);
        EXPECT_EQ(child.wait(), -1) << "killed after " << done << " writes, not ended by itself";
        total += done;
        auto file = dynamicDowncast<NSDictionary>(PropertyList::read(preferencesPath));
        ASSERT_TRUE(file) << "round " << round << ", killed after " << done << " writes";
        for (const char* key : {TLVelmoraEnabledKey, TLVelmoraLockScreenEnabledKey,
                 TLVelmoraCallOnTapEnabledKey, TLVelmoraFavoritesEnabledKey})
            EXPECT_TRUE(file->get<NSNumber>(key)) << key << ", round " << round;
        EXPECT_EQ(device.readRaw(preferencesPath).substr(0, 8), "bplist00");
    }
    EXPECT_GT(total, 0u);
}

TEST_F(SettingsProcessTest, TapToCallTurnedOffInTheSettingsAppChangesWhatATapDoesOnTheHomeScreen)
{
    ChildProcess springBoard(helper({"springboard"}));
    ASSERT_TRUE(springBoard.started());
    // Waiting for this line fixes the order: the helper prints it after its first tap, so the
    // Settings app started below cannot change the switch before the "on" case has been seen.
    std::string before = springBoard.readLine();
    ASSERT_EQ(before.rfind("tap-to-call on: ", 0), 0u) << before;
    EXPECT_EQ(before.find(": none"), std::string::npos) << "a tap calls back: " << before;

    ChildProcess settings(helper({"switch", "Tap to Call", "off"}));
    ASSERT_TRUE(settings.started());
    std::string pane = settings.readLine();
    EXPECT_EQ(settings.wait(), 0) << pane;
    EXPECT_NE(pane.find("\"VelmoraCallOnTapEnabled\":false"), std::string::npos) << pane;

    // The same home-screen process, never restarted.
    EXPECT_EQ(springBoard.readLine(), "tap-to-call off: none\n");
    // Exit status 0 also means the change arrived within the helper's 30 seconds; on a timeout it
    // returns 1.
    EXPECT_EQ(springBoard.wait(), 0);
}

} // namespace
