/*
 * These tests install files into a real directory and read them back from disk, either by calling
 * the installers directly or by booting a host. Each test has its own root, named after the
 * process and the test. The first entry of systemResourceFiles() serves as the sample, so nothing
 * depends on which file that is.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <foundation/DeviceRoot.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>
#include <system/InstalledApplications.h>

#include "Host.h"
#include "SystemResources.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a comparison with real contents fails
// without a separate check.
std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class SystemResourcesTest : public testing::Test {
protected:
    // The root is only cleared, not created: a test either makes the folders it needs or leaves
    // that to the installer.
    void SetUp() override
    {
        m_root = fs::path(testing::TempDir())
            / ("resources-" + std::to_string(getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path m_root;
};

} // namespace

TEST_F(SystemResourcesTest, LaidOutAndReplacedWhenChanged)
{
    const auto& files = sim::systemResourceFiles();
    ASSERT_FALSE(files.empty());
    for (const char* expected : {"Applications/MobilePhone.app/Info.plist",
             "Applications/FaceTime.app/Info.plist", "System/Library/Frameworks/UIKit.framework/Info.plist",
             "Applications/MobilePhone.app/Assets/RecentOutgoingCall@2x.png"})
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](auto& f) {
            return std::string(f.path) == expected;
        })) << expected;

    ASSERT_TRUE(sim::installSystemResources(m_root));
    const sim::DemoFile& first = files.front();
    EXPECT_EQ(readFile(m_root / first.path), first.contents);
    // Opening truncates the file and the temporary closes at once, so the second install finds
    // just "changed" on disk.
    std::ofstream(m_root / first.path, std::ios::binary) << "changed";
    ASSERT_TRUE(sim::installSystemResources(m_root));
    EXPECT_EQ(readFile(m_root / first.path), first.contents);
}

TEST_F(SystemResourcesTest, InstallationListOnlyBeforeIOS8)
{
    // The root is wiped in each pass; otherwise the list from 7.1.2 would still be there when 8.4
    // expects none.
    for (auto [version, expectList] : {std::pair {"7.1.2", true}, std::pair {"8.4", false}}) {
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        auto description
            = NSDictionary::create({{NSString::create("SystemVersion"), NSString::create(version)}});
        // The root has to be set before the write, as "/device.plist" is a path on the device, and
        // the description has to be there before the boot, since the version is all that differs
        // between the passes.
        foundation::setDeviceRoot(m_root.string());
        ASSERT_TRUE(
            PropertyList::write(description.get(), "/device.plist", PropertyList::Format::XML, false));
        std::string error;
        auto host = sim::Host::boot({sim::HostKind::Preferences, m_root, {}}, &error);
        ASSERT_TRUE(host) << error;
        auto list = dynamicDowncast<NSDictionary>(PropertyList::read(device::installationListPath));
        EXPECT_EQ(bool(list), expectList) << version;
        if (list) {
            auto phone = list->get<NSDictionary>("User")->get<NSDictionary>("com.apple.mobilephone");
            ASSERT_TRUE(phone);
            EXPECT_EQ(phone->get<NSString>("Container")->utf8(), "/Applications/MobilePhone.app");
        }
    }
}

TEST_F(SystemResourcesTest, ALinkAtAFilesTemporaryNameIsNotWrittenThrough)
{
    const sim::DemoFile& first = sim::systemResourceFiles().front();
    // The target is cleared first, so it can exist later only if an install wrote through the
    // link.
    fs::path outside = m_root.string() + ".outside";
    fs::remove(outside);
    fs::create_directories((m_root / first.path).parent_path());
    // The link dangles on purpose: a plain open for writing would follow it and create the target.
    fs::create_symlink(outside, m_root / (std::string(first.path) + ".installing"));
    ASSERT_TRUE(sim::installSystemResources(m_root));
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_EQ(readFile(m_root / first.path), first.contents);

    // The same check for installDeliverables(), reusing the target that is still absent.
    fs::path build = m_root / "build";
    fs::create_directories(build);
    std::ofstream(build / "libtlvelmora.so") << "library";
    fs::create_directories(m_root / "usr/lib");
    fs::create_symlink(outside, m_root / "usr/lib/libtlvelmora.so.installing");
    sim::installDeliverables(build, m_root);
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_EQ(readFile(m_root / "usr/lib/libtlvelmora.so"), "library");
}
