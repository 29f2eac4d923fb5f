/*
 * Checks how device paths map to a folder on the host, and what the file manager, the bundle and
 * the process info answer. The path tests send messages with device paths and then look at the
 * same places through std::filesystem, so an answer is compared with what is really on disk. The
 * last fixture needs no device root, because its values come from setters that the host calls.
 */
#include "support/SimulatedDevice.h"

#include <foundation/DeviceRoot.h>
#include <foundation/NSArray.h>
#include <foundation/NSBundle.h>
#include <foundation/NSError.h>
#include <foundation/NSFileManager.h>
#include <foundation/NSProcessInfo.h>
#include <foundation/NSString.h>
#include <runtime/Log.h>

#include <cerrno>

namespace {

RefPtr<NSString> str(const char* text)
{
    return NSString::create(text);
}

// Stands for a caller that wants no error. It has the same type as &error, so msgSend gets the
// same kind of argument in both cases.
RefPtr<NSError>* const noError = nullptr;

class DevicePathTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no two tests share a device object.
    SimulatedDevice device;
};

TEST_F(DevicePathTest, PathsResolveInsideTheRootAndNeverAbove)
{
    // A ".." is fine as long as no step climbs above the root: "/a/../b" goes down, up and down
    // again and gives "b", while "/a/../../etc" is one step above the root at its second ".." and
    // does not resolve. It is not held at the root as a POSIX "/.." would be. A path without a
    // leading slash starts at the root too.
    struct Case {
        const char* devicePath;
        const char* inside; // relative to the root; null: does not resolve
    } cases[] = {
        {"/var/mobile/Library", "var/mobile/Library"},
        {"/", ""},
        {"var/./mobile//x/", "var/mobile/x"},
        {"/a/../b", "b"},
        {"/a/..", ""},
        {"/../etc/passwd", nullptr},
        {"/a/../../etc", nullptr},
        {"/..", nullptr},
        {"", nullptr},
    };
    for (auto& c : cases) {
        std::string expected = c.inside ? (device.root() / c.inside).lexically_normal().string() : "";
        // Appending an empty path to the root would add a trailing slash, as in "/x/" for "/x",
        // but the resolved root has none.
        if (c.inside && !*c.inside)
            expected = device.root().string();
        EXPECT_EQ(foundation::resolveDevicePath(c.devicePath), expected) << c.devicePath;
        // The string method must agree with the function. For a path that does not resolve it must
        // give an empty C string, since a null pointer would not equal "" here.
        EXPECT_STREQ(
            msgSend<const char*>(str(c.devicePath), "fileSystemRepresentation"_sel), expected.c_str())
            << c.devicePath;
    }
}

TEST_F(DevicePathTest, AFileBesideTheRootCannotBeReachedByClimbing)
{
    // The name starts with the root's own name, as "dev.beside" does beside "dev", so a check that
    // merely compares the start of the text would take it for a path inside.
    auto beside = device.root().parent_path() / (device.root().filename().string() + ".beside");
    std::ofstream(beside) << "secret";
    auto manager = msgSend<RefPtr<NSFileManager>>(NSFileManager::classObject(), "defaultManager"_sel);
    std::string climbing = "/../" + beside.filename().string();
    EXPECT_FALSE(msgSend<BOOL>(manager, "fileExistsAtPath:"_sel, str(climbing.c_str())));
    EXPECT_FALSE(msgSend<BOOL>(manager, "removeItemAtPath:error:"_sel, str(climbing.c_str()), noError));
    // Looks at the host directly, so a removal that reports failure but still deletes the file
    // would be caught.
    EXPECT_TRUE(std::filesystem::exists(beside));
    std::filesystem::remove(beside);
}

TEST_F(DevicePathTest, HomeAndTemporaryFoldersAreDevicePaths)
{
    EXPECT_EQ(NSHomeDirectory()->utf8(), "/var/mobile");
    EXPECT_EQ(NSTemporaryDirectory()->utf8(), "/tmp/");
    EXPECT_EQ(NSHomeDirectory()->fileSystemPath(), (device.root() / "var/mobile").string());
}

TEST_F(DevicePathTest, FileManagerCreatesListsAndRemovesFolders)
{
    auto manager = msgSend<RefPtr<NSFileManager>>(NSFileManager::classObject(), "defaultManager"_sel);
    SEL createDirectory = "createDirectoryAtPath:withIntermediateDirectories:attributes:error:"_sel;
    RefPtr<NSError> error;
    // Without intermediates the parent must exist already. /var/mobile/Library does not, which
    // gives ENOENT.
    EXPECT_FALSE(
        msgSend<BOOL>(manager, createDirectory, str("/var/mobile/Library/Caches"), false, nullptr, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ENOENT);
    EXPECT_EQ(error->domain()->utf8(), NSPOSIXErrorDomain);

    EXPECT_TRUE(
        msgSend<BOOL>(manager, createDirectory, str("/var/mobile/Library/Caches"), true, nullptr, noError));
    EXPECT_TRUE(
        msgSend<BOOL>(manager, createDirectory, str("/var/mobile/Library/Caches"), true, nullptr, noError))
        << "an existing folder is fine with intermediates";
    // The same existing folder is an error once intermediates are not asked for.
    EXPECT_FALSE(
        msgSend<BOOL>(manager, createDirectory, str("/var/mobile/Library/Caches"), false, nullptr, noError));
    EXPECT_TRUE(std::filesystem::is_directory(device.real("/var/mobile/Library/Caches")));

    device.writeRaw("/var/mobile/Library/b.txt", "b");
    device.writeRaw("/var/mobile/Library/a.txt", "a");
    auto names = msgSend<RefPtr<NSArray>>(
        manager, "contentsOfDirectoryAtPath:error:"_sel, str("/var/mobile/Library"), noError);
    ASSERT_TRUE(names);
    // The expected order is by byte value, so the capital "C" comes before "a". The files were
    // written with b.txt first, so this is not the order of creation.
    EXPECT_TRUE(names->isEqual(NSArray::create({str("Caches"), str("a.txt"), str("b.txt")}).get()));
    EXPECT_FALSE(
        msgSend<RefPtr<NSArray>>(manager, "contentsOfDirectoryAtPath:error:"_sel, str("/nowhere"), &error));

    EXPECT_TRUE(msgSend<BOOL>(manager, "fileExistsAtPath:"_sel, str("/var/mobile/Library/a.txt")));
    // Removing a folder takes its contents along, as the next check on a.txt shows.
    EXPECT_TRUE(msgSend<BOOL>(manager, "removeItemAtPath:error:"_sel, str("/var/mobile/Library"), noError));
    EXPECT_FALSE(msgSend<BOOL>(manager, "fileExistsAtPath:"_sel, str("/var/mobile/Library/a.txt")));
    // Drops the error left by the failed listing, so that the assertion below can only be met by a
    // new one.
    error = nullptr;
    EXPECT_FALSE(msgSend<BOOL>(manager, "removeItemAtPath:error:"_sel, str("/var/mobile/Library"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ENOENT);
    EXPECT_FALSE(msgSend<BOOL>(manager, "removeItemAtPath:error:"_sel, str("/"), noError))
        << "the device stays";
    EXPECT_TRUE(std::filesystem::exists(device.root()));
}

// Folders are made as files are written: a link planted inside the device
// is never followed out of it (it is not a folder, as O_NOFOLLOW finds it),
// and a file in the way is no folder.
TEST_F(DevicePathTest, FileManagerMakesNoFolderThroughALinkOrOverAFile)
{
    auto manager = msgSend<RefPtr<NSFileManager>>(NSFileManager::classObject(), "defaultManager"_sel);
    SEL createDirectory = "createDirectoryAtPath:withIntermediateDirectories:attributes:error:"_sel;
    // Lies next to the root and is the target of the link. Any folder that turns up in it was made
    // by following the link out of the device.
    auto outside = device.root().parent_path() / (device.root().filename().string() + ".outside");
    std::filesystem::remove_all(outside);
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(device.real("/var/lib"));
    std::filesystem::create_symlink(outside, device.real("/var/lib/dpkg"));
    device.writeRaw("/var/mobile/file", "x");
    // The code depends on where the obstacle stands. A link or file on the way to the last name
    // gives ENOTDIR, and one at the last name itself gives EEXIST: "/var/mobile/file/below"
    // against "/var/mobile/file". Asking for intermediates changes neither.
    struct Case {
        const char* path;
        bool intermediates;
        int code;
    } cases[] = {
        {"/var/lib/dpkg/info", true, ENOTDIR},
        {"/var/lib/dpkg/info", false, ENOTDIR},
        {"/var/lib/dpkg/info/deeper", true, ENOTDIR},
        {"/var/lib/dpkg", true, EEXIST},
        {"/var/mobile/file", true, EEXIST},
        {"/var/mobile/file", false, EEXIST},
        {"/var/mobile/file/below", true, ENOTDIR},
        {"/", false, EEXIST},
    };
    for (const auto& c : cases) {
        // New for each case, so an error from the case before cannot pass for this one. If none is
        // set, the comparison below sees 0.
        RefPtr<NSError> error;
        EXPECT_FALSE(msgSend<BOOL>(manager, createDirectory, str(c.path), c.intermediates, nullptr, &error))
            << c.path << " " << c.intermediates;
        EXPECT_EQ(error ? error->code() : 0, c.code) << c.path << " " << c.intermediates;
    }
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    // The root counts as an existing folder: accepted with intermediates, but EEXIST without them
    // in the last case above.
    EXPECT_TRUE(msgSend<BOOL>(manager, createDirectory, str("/"), true, nullptr, noError));
    std::filesystem::remove_all(outside);
}

class ProcessFacts : public testing::Test {
protected:
    SimulatedDevice device {{.root = SimulatedDevice::Root::None}};
};

TEST_F(ProcessFacts, BundleIdentifierAndProcessNameAreWhatTheHostSet)
{
    auto bundle = msgSend<RefPtr<NSBundle>>(NSBundle::classObject(), "mainBundle"_sel);
    // An empty identifier reads as nil. The bundle object was fetched before this, so it must look
    // up the current value at each call.
    foundation::setMainBundleIdentifier("");
    EXPECT_FALSE(msgSend<RefPtr<NSString>>(bundle, "bundleIdentifier"_sel));
    foundation::setMainBundleIdentifier("com.velmora.tests");
    EXPECT_EQ(msgSend<RefPtr<NSString>>(bundle, "bundleIdentifier"_sel)->utf8(), "com.velmora.tests");
    // Leaves no identifier behind for whatever runs next in this process.
    foundation::setMainBundleIdentifier("");

    rt::setProcessName("Preferences");
    auto info = msgSend<RefPtr<NSProcessInfo>>(NSProcessInfo::classObject(), "processInfo"_sel);
    EXPECT_EQ(msgSend<RefPtr<NSString>>(info, "processName"_sel)->utf8(), "Preferences");
}

} // namespace
