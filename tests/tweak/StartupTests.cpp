// The plug-in's start-up, each case in a process of its own: a process loads
// the plug-in once, as a device process does.

#include "support/SimulatedDevice.h"

#include <foundation/NSDictionary.h>
#include <foundation/NSLog.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>
#include <foundation/RunLoop.h>
#include <notify/CTTelephonyCenter.h>
#include <notify/DarwinNotifyCenter.h>

#include <cstdio>
#include <dlfcn.h>
#include <sys/stat.h>

#include "Host.h"
#include "support/BinaryPropertyList.h"
#include "support/ChildProcess.h"

#include <Inspection.h>

namespace {

namespace fs = std::filesystem;

// Paths as the device sees them. The plain file system calls below need real() around them, while
// readRaw, writeRaw and PropertyList take them as they are.
constexpr const char* preferencesPath = "/var/mobile/Library/Preferences/com.tovrel.velmora.plist";
constexpr const char* logPath = "/tmp/TLVelmora.log";

// Failures of a child process, reported on the standard error it started
// with (the plug-in may have taken the process's standard error for its log).
class ChildChecks {
public:
    // Has to be constructed before boot(): the duplicate keeps pointing at the original standard
    // error even if loading the plug-in redirects descriptor 2.
    ChildChecks()
        : m_report(fdopen(dup(STDERR_FILENO), "w"))
    {
    }
    // Records a failure and goes on, so one run of a child can report several. A later check must
    // therefore guard against what an earlier one found missing.
    void check(bool condition, const std::string& what)
    {
        if (!condition) {
            std::fprintf(m_report, "child check failed: %s\n", what.c_str());
            m_failed = true;
        }
    }
    // _Exit runs no destructors or exit handlers, so the report is flushed by hand first. Status 1
    // makes the parent's ExitedWithCode(0) fail.
    [[noreturn]] void finish()
    {
        std::fflush(m_report);
        std::_Exit(m_failed ? 1 : 0);
    }

private:
    FILE* m_report;
    bool m_failed {false};
};

// A property list whose Filter names a single bundle. Writing it again with another identifier
// moves the plug-in to another host process.
std::string filterFor(const char* bundle)
{
    return std::string(
               "<plist version=\"1.0\"><dict><key>Filter</key><dict><key>Bundles</key><array><string>")
        + bundle + "</string></array></dict></dict></plist>";
}

// Filled by position, so the order matters: {true, false, true, false} means enabled, off on the
// lock screen, tap-to-call on, favorites off. The order differs from that of the key lists in the
// tests.
struct Switches {
    bool enabled, lockScreen, tapOnCall, favorites;
    bool operator==(const Switches&) const = default;
};

// Finds the settings class by name at run time, so it gives real answers only in a process where
// boot() has loaded the plug-in.
Switches sharedSwitches()
{
    auto settings = msgSend<RefPtr<NSObject>>(objc_getClass("TLVelmoraSettings"), "sharedSettings"_sel);
    return {msgSend<BOOL>(settings, "isVelmoraEnabled"_sel),
        msgSend<BOOL>(settings, "isVelmoraOnLockScreen"_sel),
        msgSend<BOOL>(settings, "isVelmoraTapOnCall"_sel),
        msgSend<BOOL>(settings, "isVelmoraFavoritesEnabled"_sel)};
}

class StartupTest : public testing::Test {
protected:
    SimulatedDevice device;

    void SetUp() override
    {
        fs::path plugins = device.real("/Library/MobileSubstrate/DynamicLibraries");
        fs::create_directories(plugins);
        fs::copy_file(VELMORA_TWEAK, plugins / "TLVelmora.so");
        device.writeRaw(
            "/Library/MobileSubstrate/DynamicLibraries/TLVelmora.plist", filterFor("com.apple.springboard"));
        fs::create_directories(device.real("/var/mobile/Library/Preferences"));
        fs::create_directories(device.real("/tmp"));
    }

    [[nodiscard]] std::unique_ptr<sim::Host> boot(
        ChildChecks& checks, sim::HostKind kind = sim::HostKind::SpringBoard, bool telephony = true)
    {
        std::string error;
        sim::HostOptions options {kind, device.root(), {}};
        options.telephonyAvailable = telephony;
        auto host = sim::Host::boot(options, &error);
        checks.check(host && host->plugins().size() == 1, "the plug-in loads: " + error);
        return host;
    }

    // Reads the file afresh on every call, so it shows what the last child wrote. The result is
    // null when the file holds something other than a dictionary.
    RefPtr<NSDictionary> preferences()
    {
        return dynamicDowncast<NSDictionary>(PropertyList::read(preferencesPath));
    }

    // A missing key fails whichever value is expected, so an absent switch is never mistaken for
    // one that is off.
    static bool flag(const RefPtr<NSDictionary>& dictionary, const char* key, bool expected)
    {
        auto value = dictionary ? dictionary->get<NSNumber>(key) : nullptr;
        return value && value->boolValue() == expected;
    }
};

TEST_F(StartupTest, FirstStartCreatesThePreferencesWithEverySwitchOn)
{
    EXPECT_EXIT(
        {
            ChildChecks checks;
            auto host = boot(checks);
            checks.check(
                sharedSwitches() == Switches {true, true, true, true}, "all four switches read true");
            checks.finish();
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(device.readRaw(preferencesPath).rfind("<?xml", 0), 0u) << "written as XML";
    auto written = preferences();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->count(), 4u);
    for (const char* key :
        {"VelmoraEnabled", "VelmoraFavoritesEnabled", "VelmoraLockScreenEnabled", "VelmoraCallOnTapEnabled"})
        EXPECT_TRUE(flag(written, key, true)) << key;
}

// The simulator reads the plug-in's state through these names.
TEST_F(StartupTest, TheLoadedPlugInExportsItsInspectionByPlainName)
{
    EXPECT_EXIT(
        {
            ChildChecks checks;
            auto host = boot(checks);
            for (const char* name :
                {VELMORA_INSPECT_LISTS, VELMORA_INSPECT_PENDING_LAUNCH, VELMORA_INSPECT_FAVORITES}) {
                void* symbol = dlsym(RTLD_DEFAULT, name);
                Dl_info info {};
                checks.check(symbol && dladdr(symbol, &info) && info.dli_fname
                        && fs::path(info.dli_fname).filename() == "TLVelmora.so",
                    std::string(name) + " resolves in the loaded plug-in");
            }
            auto lists = reinterpret_cast<decltype(&velmoraInspectLists)>(
                dlsym(RTLD_DEFAULT, VELMORA_INSPECT_LISTS));
            auto pending = reinterpret_cast<decltype(&velmoraInspectPendingLaunch)>(
                dlsym(RTLD_DEFAULT, VELMORA_INSPECT_PENDING_LAUNCH));
            auto favorites = reinterpret_cast<decltype(&velmoraInspectFavorites)>(
                dlsym(RTLD_DEFAULT, VELMORA_INSPECT_FAVORITES));
            checks.check(
                lists && !lists()->all.loaded && !lists()->missed.loaded, "the lists, not loaded yet");
            checks.check(pending && !pending(), "no launch waits");
            checks.check(favorites && !favorites()->shown, "no favourites row yet");
            checks.finish();
        },
        testing::ExitedWithCode(0), "");
}

// The initialiser runs as the library loads, before the library's other
// statics may be made: the table it installs must be whole by then.
TEST_F(StartupTest, TheLoadedPlugInInstallsItsRowsOnTheHomeScreen)
{
    // The last check compares methods and not just whether a class responds:
    // class_getInstanceMethod also searches superclasses, so without an override both lookups
    // would give the same inherited method.
    EXPECT_EXIT(
        {
            ChildChecks checks;
            auto host = boot(checks);
            auto responds = [](const char* cls, const char* selector) {
                // Looking the class up first makes a missing class a failed check like any other.
                return objc_getClass(cls)
                    && class_respondsToSelector(objc_getClass(cls), sel_registerName(selector));
            };
            checks.check(responds("SBNotificationsVelmoraViewController", "loadRecentCallsData"),
                "the mode controller is created with its added methods");
            checks.check(
                responds("SBBulletinViewController", "isVelmoraScreen"), "the screen's methods are added");
            checks.check(class_getInstanceMethod(objc_getClass("SBNotificationsVelmoraViewController"),
                             sel_registerName("initWithObserverFeed:"))
                    != class_getInstanceMethod(objc_getClass("SBNotificationsModeViewController"),
                        sel_registerName("initWithObserverFeed:")),
                "the created class overrides what it inherits");
            checks.finish();
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(StartupTest, MissingKeysAreAddedAndPresentValuesKept)
{
    auto entry = [](const char* key, bool value) -> NSDictionary::Entry {
        return {NSString::create(key), NSNumber::create(value)};
    };
    struct Case {
        NSDictionary::Entries before;
        Switches after;
    } cases[] = {
        {{entry("VelmoraEnabled", false)}, {false, true, true, true}},
        {{entry("VelmoraEnabled", true), entry("VelmoraFavoritesEnabled", false),
             entry("VelmoraLockScreenEnabled", false), entry("VelmoraCallOnTapEnabled", true)},
            {true, false, true, false}},
    };
    for (Case& test : cases) {
        ASSERT_TRUE(PropertyList::write(
            NSDictionary::create(test.before).get(), preferencesPath, PropertyList::Format::Binary, false));
        struct stat before { };
        ::stat(device.real(preferencesPath).c_str(), &before);
        EXPECT_EXIT(
            {
                ChildChecks checks;
                auto host = boot(checks);
                checks.check(sharedSwitches() == test.after, "switches as the completed file says");
                checks.finish();
            },
            testing::ExitedWithCode(0), "");
        struct stat after { };
        ::stat(device.real(preferencesPath).c_str(), &after);
        EXPECT_NE(before.st_ino, after.st_ino) << "rewritten atomically, whether or not a key was added";
        auto written = preferences();
        ASSERT_TRUE(written);
        EXPECT_EQ(written->count(), 4u);
        EXPECT_TRUE(flag(written, "VelmoraEnabled", test.after.enabled));
        EXPECT_TRUE(flag(written, "VelmoraLockScreenEnabled", test.after.lockScreen));
        EXPECT_TRUE(flag(written, "VelmoraCallOnTapEnabled", test.after.tapOnCall));
        EXPECT_TRUE(flag(written, "VelmoraFavoritesEnabled", test.after.favorites));
    }
}

TEST_F(StartupTest, FileThatIsNotADictionaryIsLeftAsItWas)
{
    for (const char* contents :
        {"not a property list", "<plist version=\"1.0\"><array><true/></array></plist>"}) {
        device.writeRaw(preferencesPath, contents);
        EXPECT_EXIT(
            {
                ChildChecks checks;
                auto host = boot(checks);
                checks.check(
                    sharedSwitches() == Switches {false, false, false, false}, "every switch reads false");
                checks.finish();
            },
            testing::ExitedWithCode(0), "");
        EXPECT_EQ(device.readRaw(preferencesPath), contents);
    }
}

// A default is missing, but the file holds a UID (which a write-back would
// turn into a dictionary): start-up leaves the file as it was and logs why,
// and the settings read what the file holds.
TEST_F(StartupTest, AFileHoldingAValueWithoutAWrittenFormIsLeftAsItWasAndTheFailureLogged)
{
    const std::string file = binaryDictionary({{"VelmoraEnabled", binaryTrue}, {"Archived", binaryUID5}});
    device.writeRaw(preferencesPath, file);
    // Before the plug-in takes standard error for its log.
    EXPECT_EXIT(
        {
            ChildChecks checks;
            auto host = boot(checks);
            checks.check(
                sharedSwitches() == Switches {true, false, false, false}, "the switches the file holds");
            checks.finish();
        },
        testing::ExitedWithCode(0),
        "Property list not written to /var/mobile/Library/Preferences/com.tovrel.velmora.plist: a value has "
        "no "
        "property list form");
    EXPECT_EQ(device.readRaw(preferencesPath), file);
}

TEST_F(StartupTest, InTheSettingsAppThePluginOnlyInstallsItsHooks)
{
    device.writeRaw(
        "/Library/MobileSubstrate/DynamicLibraries/TLVelmora.plist", filterFor("com.apple.Preferences"));
    EXPECT_EXIT(
        {
            ChildChecks checks;
            auto host = boot(checks, sim::HostKind::Preferences);
            checks.check(notify::darwinObservers().empty(), "no Darwin observer");
            checks.check(telephony::observers().empty(), "no telephony observer");
            NSLog("still on the original standard error");
            checks.finish();
        },
        testing::ExitedWithCode(0), "still on the original standard error");
    EXPECT_FALSE(fs::exists(device.real(preferencesPath)));
    EXPECT_FALSE(fs::exists(device.real(logPath)));
}

TEST_F(StartupTest, StartsAppendToOneLogAndObserversAreRegisteredInOrder)
{
    for (const char* start : {"first start", "second start"}) {
        EXPECT_EXIT(
            {
                ChildChecks checks;
                auto host = boot(checks);
                std::vector<std::string> names;
                for (auto& observer : notify::darwinObservers()) {
                    names.push_back(observer.name.value_or(""));
                    checks.check(observer.behavior == CFNotificationSuspensionBehaviorDeliverImmediately,
                        "delivered immediately");
                }
                checks.check(names
                        == std::vector<std::string> {"kCallHistoryAddressBookChangedInternalNotification",
                            "com.apple.iokit.hid.displayStatus",
                            "com.tovrel.VelmoraSettingsChangedNotification"},
                    "Darwin observers in order");
                auto telephony = telephony::observers();
                checks.check(telephony.size() == 1 && !telephony[0].name
                        && telephony[0].behavior == CFNotificationSuspensionBehaviorHold,
                    "one telephony observer of every name, held while suspended");
                NSLog("%s", start);
                checks.finish();
            },
            testing::ExitedWithCode(0), "");
    }
    std::string log = device.readRaw(logPath);
    size_t first = log.find("SpringBoard[");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_LT(log.find("first start"), log.find("second start")) << log;
    EXPECT_EQ(log.find("Core Telephony center is nil"), std::string::npos);
}

TEST_F(StartupTest, WithoutATelephonyCentreOneErrorLineIsLoggedAndDarwinObserversRemain)
{
    EXPECT_EXIT(
        {
            ChildChecks checks;
            auto host = boot(checks, sim::HostKind::SpringBoard, false);
            checks.check(notify::darwinObservers().size() == 3, "Darwin observers registered");
            checks.check(telephony::observers().empty(), "no telephony observer");
            checks.finish();
        },
        testing::ExitedWithCode(0), "");
    std::string log = device.readRaw(logPath);
    std::string line = "com.tovrel.Velmora: Error => ";
    size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "exactly one error line";
    EXPECT_NE(log.find(", [Line ", at), std::string::npos);
    EXPECT_NE(log.find("], Core Telephony center is nil. Hence unable to register for notifications...", at),
        std::string::npos);
}

TEST_F(StartupTest, LinkPlantedAtTheLogsNameIsNotWrittenThrough)
{
    device.writeRaw("/victim", "untouched");
    fs::create_symlink(device.real("/victim"), device.real(logPath));
    EXPECT_EXIT(
        {
            ChildChecks checks;
            auto host = boot(checks);
            NSLog("logged on the original standard error");
            checks.finish();
        },
        testing::ExitedWithCode(0), "logged on the original standard error");
    EXPECT_EQ(device.readRaw("/victim"), "untouched");
}

TEST_F(StartupTest, SettingsChangedInAnotherProcessAreReadAgain)
{
    fs::path root = device.root();
    auto child = [&] {
        ChildChecks checks;
        auto host = boot(checks);
        checks.check(sharedSwitches().tapOnCall, "tap-to-call starts on");
        auto changed
            = NSDictionary::create({{NSString::create("VelmoraCallOnTapEnabled"), NSNumber::create(false)}});
        PropertyList::write(changed.get(), preferencesPath, PropertyList::Format::Binary, true);
        checks.check(sharedSwitches().tapOnCall, "nothing read before the notification");

        checks.check(ChildProcess::run({VELMORA_NOTIFY_TOOL, "--root", root.string(), "post",
                         "com.tovrel.VelmoraSettingsChangedNotification"})
                == 0,
            "another process posts the notification");
        bool reread
            = RunLoop::main().runUntil([] { return !sharedSwitches().tapOnCall; }, std::chrono::seconds(30));
        checks.check(reread, "the settings object read the file again");
        checks.check(
            sharedSwitches() == Switches {false, false, false, false}, "all four switches from the new file");
        checks.finish();
    };
    EXPECT_EXIT(child(), testing::ExitedWithCode(0), "");
}

} // namespace
