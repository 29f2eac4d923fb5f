#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "PackageDatabase.h"
#include "support/ChildProcess.h"
#include "support/DeviceFolder.h"

// The package record the Settings host makes, read back by the real
// dpkg-query: a status as dpkg writes or reads it (field names in any case, a
// separator line of blanks) keeps one record of the package and every other
// package, and a database folder planted as a link out of the device is
// never written through.

namespace {

namespace fs = std::filesystem;

class PackageDatabaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(control()) << "Package: com.tovrel.velmora\nVersion: 1.0\nArchitecture: iphoneos-arm\n"
                                    "Maintainer: Tovrel\nDescription: recent calls\n";
    }

    // Beside the root, so that they go with it.
    fs::path control() const { return root.path().string() + ".control"; }
    fs::path outside() const { return root.path().string() + ".outside"; }
    fs::path status() const { return sim::packageDatabase(root.path()) / "status"; }

    // What dpkg-query lists, "package version" a line; empty when it refuses the database.
    std::string listed() const
    {
        ChildProcess query({"/usr/bin/dpkg-query", "--admindir=" + sim::packageDatabase(root.path()).string(),
                               "-W", "-f=${Package} ${Version}\\n"},
            "/dev/null");
        std::string output = query.read();
        return query.wait() == 0 ? output : std::string();
    }

    DeviceFolder root;
};

const char* const otherPackage = "Package: other\nStatus: install ok installed\nVersion: 2\n"
                                 "Architecture: all\nMaintainer: Someone\nDescription: other\n";

TEST_F(PackageDatabaseTest, AnEarlierRecordIsReplacedWhateverTheCaseOfItsFieldsAndItsSeparator)
{
    struct Case {
        const char* name;
        std::string status;
    };
    const Case cases[] = {
        {"field names in lower case",
            std::string("package: com.tovrel.velmora\nstatus: install ok installed\nversion: 0.9\n"
                        "architecture: iphoneos-arm\nmaintainer: Tovrel\ndescription: old\n\n")
                + otherPackage},
        {"a separator line of blanks",
            std::string("Package: com.tovrel.velmora\nStatus: install ok installed\nVersion: 0.9\n"
                        "Architecture: iphoneos-arm\nMaintainer: Tovrel\nDescription: old\n \t\n")
                + otherPackage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(status().parent_path());
        std::ofstream(status()) << c.status;
        ASSERT_TRUE(sim::installPackageRecord(control(), root.path()));
        EXPECT_EQ(listed(), "com.tovrel.velmora 1.0\nother 2\n");
    }
}

TEST_F(PackageDatabaseTest, ADatabaseFolderThatLinksOutOfTheDeviceIsNotWritten)
{
    fs::create_directories(outside());
    fs::create_directories(root.path() / "var/lib");
    fs::create_symlink(outside(), root.path() / "var/lib/dpkg");
    EXPECT_FALSE(sim::installPackageRecord(control(), root.path()));
    EXPECT_TRUE(fs::is_empty(outside()));
}

TEST_F(PackageDatabaseTest, AFifoAtTheStatusIsRefusedWithoutWaiting)
{
    fs::create_directories(status().parent_path());
    ASSERT_EQ(mkfifo(status().c_str(), 0644), 0);
    EXPECT_FALSE(sim::installPackageRecord(control(), root.path()));
    EXPECT_TRUE(fs::is_fifo(status()));
}

} // namespace
