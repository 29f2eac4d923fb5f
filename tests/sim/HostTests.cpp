/*
 * Boots simulator hosts inside the test process against a throwaway device root and checks what
 * ends up on disk, in the process and in the error text. A test fills the root with plug-ins,
 * filters, links or a device description, then boots a Host or calls the function under test,
 * which finds device paths such as "/filter.plist" beneath that root. The folder is private to a
 * test, but loaded libraries and registered classes belong to the whole process, so the order of
 * boots matters.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include <foundation/DeviceRoot.h>
#include <runtime/Runtime.h>

#include "DemoDevice.h"
#include "Host.h"
#include "LogLines.h"

namespace {

namespace fs = std::filesystem;

// bundles is pasted in as raw XML, so callers pass string elements with their tags; an empty text
// makes a filter with an empty list.
std::string filterPlist(const std::string& bundles)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Filter</key><dict>"
           "<key>Bundles</key><array>"
        + bundles + "</array></dict></dict></plist>\n";
}

// Replaces a file that is already there, which lets a test overwrite what a boot or an earlier
// step wrote.
void writeFile(const fs::path& path, const std::string& contents)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

class HostTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        m_root = fs::path(testing::TempDir())
            / ("host-" + std::to_string(getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same id may have left. The folder is not made
        // again here, so a test starts without a root until it or the boot creates one.
        fs::remove_all(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path pluginFolder() const { return m_root / "Library/MobileSubstrate/DynamicLibraries"; }
    std::unique_ptr<sim::Host> boot(sim::HostKind kind)
    {
        std::string error;
        auto host = sim::Host::boot({kind, m_root, {}}, &error);
        EXPECT_TRUE(host) << error;
        return host;
    }

    fs::path m_root;
};

TEST_F(HostTest, PluginLoadsIntoTheHostsItsFilterNamesAndInitialisesOnce)
{
    fs::create_directories(pluginFolder());
    fs::copy_file(VELMORA_TEST_PLUGIN, pluginFolder() / "VelmoraTestPlugin.so");
    // The filter goes beside the library under the same base name and lists SpringBoard alone, so
    // Settings has to pass the plug-in over.
    writeFile(
        pluginFolder() / "VelmoraTestPlugin.plist", filterPlist("<string>com.apple.springboard</string>"));

    // Settings boots first because dlsym with RTLD_DEFAULT and objc_getClass look through the
    // whole process: once SpringBoard has booted here, the null checks below would fail.
    auto settings = boot(sim::HostKind::Preferences);
    EXPECT_TRUE(settings->plugins().empty());
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "velmoraTestPluginInitialiserRuns"), nullptr) << "not loaded into Settings";
    EXPECT_EQ(objc_getClass("SBBulletinViewController"), nullptr) << "Settings lacks SpringBoard's classes";

    auto springBoard = boot(sim::HostKind::SpringBoard);
    EXPECT_NE(objc_getClass("SBBulletinViewController"), nullptr);
    EXPECT_NE(objc_getClass("SBNotificationCenterHeaderView"), nullptr);
    ASSERT_EQ(springBoard->plugins().size(), 1u);
    EXPECT_EQ(springBoard->plugins()[0].name, "VelmoraTestPlugin");
    EXPECT_EQ(springBoard->plugins()[0].devicePath,
        "/Library/MobileSubstrate/DynamicLibraries/VelmoraTestPlugin.so");
    auto* runs = static_cast<int*>(dlsym(RTLD_DEFAULT, "velmoraTestPluginInitialiserRuns"));
    ASSERT_NE(runs, nullptr);
    EXPECT_EQ(*runs, 1);
    EXPECT_STREQ(
        static_cast<char*>(dlsym(RTLD_DEFAULT, "velmoraTestPluginLoadedInto")), "com.apple.springboard");

    // The first SpringBoard host is still alive, so this boot meets a process that already holds
    // the library. runs points into that library and would show a second run of the initialiser at
    // once.
    boot(sim::HostKind::SpringBoard);
    EXPECT_EQ(*runs, 1) << "a second load does not run the initialiser again";
}

TEST_F(HostTest, FilterMustListTheBundleUnderFilterBundles)
{
    fs::create_directories(m_root);
    foundation::setDeviceRoot(m_root.string());
    // Only a list under Filter and then Bundles counts: the same list one level too high, or a
    // bare string in its place, does not match. An entry that is not a string is passed over, so
    // the integer ahead of the bundle does no harm.
    struct Case {
        const char* contents;
        bool matches;
    } cases[] = {
        {"", false},
        {"not a property list", false},
        {"<plist version=\"1.0\"><array><string>com.apple.springboard</string></array></plist>", false},
        {"<plist "
         "version=\"1.0\"><dict><key>Bundles</key><array><string>com.apple.springboard</string></array></"
         "dict></plist>",
            false},
        {"<plist "
         "version=\"1.0\"><dict><key>Filter</key><dict><key>Bundles</key><string>com.apple.springboard</"
         "string></dict></dict></plist>",
            false},
        {"<plist "
         "version=\"1.0\"><dict><key>Filter</key><dict><key>Bundles</key><array><integer>1</"
         "integer><string>com.apple.springboard</string></array></dict></dict></plist>",
            true},
    };
    for (const Case& test : cases) {
        writeFile(m_root / "filter.plist", test.contents);
        EXPECT_EQ(substrate::filterMatches("/filter.plist", "com.apple.springboard"), test.matches)
            << test.contents;
    }
    EXPECT_FALSE(substrate::filterMatches("/missing.plist", "com.apple.springboard"));
}

TEST_F(HostTest, DemoDeviceIsLaidOutOnceAndTheDevicesOwnFilesAreKept)
{
    auto host = boot(sim::HostKind::SpringBoard);
    EXPECT_EQ(host->device().model, "iPhone7,2");
    EXPECT_FALSE(host->device().systemVersion.empty());
    EXPECT_TRUE(fs::is_directory(m_root / "var/mobile/Library/Preferences"));
    EXPECT_TRUE(fs::is_directory(m_root / "tmp"));
    EXPECT_FALSE(fs::exists(m_root / "tmp/.keep"));

    // The first boot has laid the device out, so the next one meets an existing description.
    // Reading iPad2,5 back shows that the demo's own was not copied over it.
    writeFile(m_root / "device.plist",
        "<plist version=\"1.0\"><dict><key>Model</key><string>iPad2,5</string></dict></plist>");
    EXPECT_EQ(boot(sim::HostKind::SpringBoard)->device().model, "iPad2,5");
}

TEST_F(HostTest, DeliverablesAreInstalledWhereTheDeviceKeepsThem)
{
    fs::path build = m_root / "build";
    fs::path device = m_root / "device";
    fs::path plugins = device / "Library/MobileSubstrate/DynamicLibraries";
    writeFile(build / "libtlvelmora.so", "library");
    writeFile(build / "Plugin.so", "new plug-in");
    writeFile(build / "Plugin.plist", filterPlist(""));
    // With no NoFilter.plist beside it, this library is not taken for a plug-in and has to stay
    // behind.
    writeFile(build / "NoFilter.so", "not a plug-in");
    writeFile(plugins / "Plugin.so", "old plug-in");
    sim::installDeliverables(build, device);

    auto contents = [](const fs::path& path) {
        // A missing file reads as an empty string, so a failed install shows up as a mismatch.
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    EXPECT_EQ(contents(device / "usr/lib/libtlvelmora.so"), "library");
    EXPECT_EQ(contents(plugins / "Plugin.so"), "new plug-in");
    EXPECT_EQ(contents(plugins / "Plugin.plist"), filterPlist(""));
    EXPECT_FALSE(fs::exists(plugins / "NoFilter.so"));
}

} // namespace

namespace {

TEST_F(HostTest, NothingIsCreatedThroughALinkInTheDeviceRoot)
{
    // Lies beside the device root, not in it, so TearDown does not reach it and the test removes
    // it itself.
    fs::path outside = m_root.string() + ".outside";
    fs::remove_all(outside);
    fs::create_directories(outside);
    const char* stores[] = {"var/mobile/Library/CallHistoryDB/CallHistory.storedata",
        "var/mobile/Library/AddressBook/AddressBook.sqlitedb"};
    for (const char* store : stores) {
        fs::create_directories((m_root / store).parent_path());
        // The links dangle, as outside is empty. Opening such a path to create a file would follow
        // the link and make its target, which the emptiness check below would catch.
        fs::create_symlink(outside / fs::path(store).filename(), m_root / store);
    }
    testing::internal::CaptureStderr();
    auto host = boot(sim::HostKind::SpringBoard);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_empty(outside));
    for (const char* store : stores)
        EXPECT_TRUE(fs::is_symlink(m_root / store)) << store;
    fs::remove_all(outside);
}

TEST_F(HostTest, ADeviceDescriptionThatIsNotOneStopsTheBootWithTheReason)
{
    // A plain open of the FIFO for reading would block for want of a writer, and an existence test
    // that follows the dangling link would take the description for absent. Both have to end in an
    // error instead.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"empty", [](const fs::path& path) { writeFile(path, ""); }},
        {"FIFO", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"dangling link",
            [this](const fs::path& path) { fs::create_symlink(m_root.string() + ".missing", path); }},
        {"array",
            [](const fs::path& path) {
                writeFile(path, "<plist version=\"1.0\"><array><string>iPad2,5</string></array></plist>");
            }},
    };
    for (auto& c : cases) {
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        c.make(m_root / "device.plist");
        std::string error;
        EXPECT_FALSE(sim::Host::boot({sim::HostKind::SpringBoard, m_root, {}}, &error)) << c.what;
        EXPECT_NE(error.find("device.plist"), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(fs::exists(m_root.string() + ".missing")) << c.what;
    }
}

TEST_F(HostTest, TheLogIsReadWithoutWaitingOnWhateverIsThere)
{
    fs::create_directories(m_root / "tmp");
    foundation::setDeviceRoot(m_root.string());
    writeFile(m_root / "tmp/TLVelmora.log", "one\ntwo\n");
    EXPECT_EQ(sim::readLogLines("/tmp/TLVelmora.log"), (std::vector<std::string> {"one", "two"}));
    fs::remove(m_root / "tmp/TLVelmora.log");
    // Nobody writes to this FIFO, so a reader that waited for text would hang the test; the answer
    // has to be no lines.
    ASSERT_EQ(mkfifo((m_root / "tmp/TLVelmora.log").c_str(), 0644), 0);
    EXPECT_TRUE(sim::readLogLines("/tmp/TLVelmora.log").empty());
    foundation::setDeviceRoot("");
}

} // namespace
