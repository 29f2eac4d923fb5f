// Files written as the system writes every file: whatever is planted at the
// target or on the way to it (a link out of the device, a FIFO, a folder) is
// never written through or waited on, and a write that the disk refuses
// leaves the old file whole and no temporary beside it.

#include "support/ChildProcess.h"
#include "support/SimulatedDevice.h"

#include <foundation/FileContents.h>
#include <foundation/SafeFileWrite.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::span<const uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class SafeFileWriteTest : public testing::Test {
protected:
    SimulatedDevice device;

    // A folder beside the device root, where nothing may ever be written; it
    // goes with the root.
    fs::path outside() const { return device.root().string() + ".outside"; }

    // The names in a folder of the device, as they are (links not followed).
    std::vector<std::string> namesIn(const std::string& devicePath) const
    {
        std::vector<std::string> names;
        for (auto& entry : fs::directory_iterator(device.real(devicePath)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SafeFileWriteTest, WhatIsAtTheTargetDecidesAndNothingOutsideIsTouched)
{
    const std::string path = "/var/mobile/Library/Preferences/file.plist";
    struct Case {
        const char* name;
        std::function<void(const fs::path& at, const fs::path& elsewhere)> plant;
        bool written;
    };
    const Case cases[] = {
        {"a regular file", [](auto& at, auto&) { std::ofstream(at) << "old"; }, true},
        {"a link to a file outside",
            [](auto& at, auto& elsewhere) {
                std::ofstream(elsewhere) << "elsewhere";
                fs::create_symlink(elsewhere, at);
            },
            true},
        {"a dangling link out of the device",
            [](auto& at, auto& elsewhere) { fs::create_symlink(elsewhere, at); }, true},
        {"a FIFO", [](auto& at, auto&) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }, false},
        {"a folder", [](auto& at, auto&) { fs::create_directories(at); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(device.real("/var"));
        fs::remove_all(outside());
        fs::create_directories(device.real(path).parent_path());
        fs::create_directories(outside());
        fs::path elsewhere = outside() / "target";
        c.plant(device.real(path), elsewhere);
        auto kindBefore = fs::symlink_status(device.real(path)).type();
        EXPECT_EQ(foundation::writeFileContents(path, bytesOf("new"), true), c.written);
        if (c.written) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(device.real(path))))
                << "the link itself is replaced";
            EXPECT_EQ(device.readRaw(path), "new");
        } else {
            EXPECT_EQ(fs::symlink_status(device.real(path)).type(), kindBefore)
                << "refused and left as it was";
        }
        if (fs::exists(fs::symlink_status(elsewhere))) {
            std::ifstream file(elsewhere);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "elsewhere");
        }
        EXPECT_EQ(namesIn("/var/mobile/Library/Preferences"), std::vector<std::string> {"file.plist"})
            << "no temporary left beside it";
    }
}

// A folder on the way replaced by a link out of the device: the write fails
// and nothing is made outside, also where the folders were still to be made.
TEST_F(SafeFileWriteTest, AFolderOnTheWayThatLinksOutOfTheDeviceIsNotFollowed)
{
    fs::create_directories(outside());
    fs::create_directories(device.real("/var/lib"));
    fs::create_symlink(outside(), device.real("/var/lib/dpkg"));
    fs::create_symlink(outside(), device.real("/tmp"));
    for (const char* path : {"/var/lib/dpkg/status", "/var/lib/dpkg/info/x.list", "/tmp/shot.png"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(foundation::writeFileContents(path, bytesOf("data"), true));
        EXPECT_FALSE(foundation::writeFileSafely(device.real(path).string(), bytesOf("data")));
        EXPECT_FALSE(foundation::openDeviceFolder(fs::path(path).parent_path().string(), true).isValid());
    }
    EXPECT_TRUE(fs::is_empty(outside()));
}

TEST_F(SafeFileWriteTest, AHostPathOutsideTheDeviceIsWrittenBelowItsOwnFolder)
{
    fs::create_directories(outside());
    fs::path fifo = outside() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::string reason;
    EXPECT_FALSE(foundation::writeFileSafely(fifo.string(), bytesOf("png"), &reason));
    EXPECT_EQ(reason, "not a regular file");
    EXPECT_TRUE(foundation::writeFileSafely((outside() / "shot.png").string(), bytesOf("png")));
    EXPECT_FALSE(foundation::writeFileSafely((outside() / "missing" / "shot.png").string(), bytesOf("png")))
        << "a host path's folders are the person's to make";
}

TEST_F(SafeFileWriteTest, AWriteThatMustNotReplaceLeavesWhatIsThere)
{
    device.writeRaw("/var/mobile/kept", "first");
    EXPECT_FALSE(foundation::writeFileBelow(
        device.root().string(), "var/mobile/kept", bytesOf("second"), {.replace = false}));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(device.readRaw("/var/mobile/kept"), "first");
    EXPECT_TRUE(foundation::writeFileBelow(
        device.root().string(), "var/mobile/new", bytesOf("second"), {.replace = false}));
    EXPECT_EQ(device.readRaw("/var/mobile/new"), "second");
}

// A child under a file-size limit, as `ulimit -f` makes it, with SIGXFSZ
// ignored as the hosts ignore it: the write fails with EFBIG, the old file is
// whole and its temporary is gone.
TEST_F(SafeFileWriteTest, AWriteBeyondTheFileSizeLimitKeepsTheOldFileWhole)
{
    const std::string path = "/var/mobile/Library/picture.png";
    const std::string old(2048, 'o');
    device.writeRaw(path, old);
    ChildProcess child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit {4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        bool written = foundation::writeFileContents(path, bytesOf(std::string(64 * 1024, 'n')), true);
        return written ? 1 : errno == EFBIG ? 0 : 3;
    });
    ASSERT_TRUE(child.started());
    int status = child.wait();
    ASSERT_NE(status, -1) << "killed by a signal";
    EXPECT_EQ(status, 0) << "1: written past the limit, 3: another error";
    EXPECT_EQ(device.readRaw(path), old);
    EXPECT_EQ(namesIn("/var/mobile/Library"), std::vector<std::string> {"picture.png"});
}

} // namespace
