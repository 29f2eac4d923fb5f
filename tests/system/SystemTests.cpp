/*
 * Checks what the simulated system tells a process about its device: the model through
 * sysctlbyname, the installed applications by proxy and by the written installation list, and the
 * language the foundation layer reads. Each test gets its own device root, and SetUp then replaces
 * the current description as a whole. An application is made by writing a folder with an
 * Info.plist, which has to exist before the lookup or the list is asked for.
 */
#include "support/SimulatedDevice.h"

#include <foundation/DeviceSettings.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/NSURL.h>
#include <foundation/PropertyList.h>
#include <system/DeviceDescription.h>
#include <system/InstalledApplications.h>
#include <system/LSApplicationProxy.h>
#include <system/Sysctl.h>

#include <cerrno>
#include <vector>

namespace {

class SystemTest : public testing::Test {
protected:
    SimulatedDevice device;

    void SetUp() override { device::setCurrent({.model = "iPod5,1", .language = "de"}); }

    // The folder is a device path: real() turns it into the Linux path for the directory, while
    // PropertyList::write takes the device path itself.
    void installApp(const std::string& folder, const std::string& identifier)
    {
        std::filesystem::create_directories(device.real(folder));
        auto info
            = NSDictionary::create({{NSString::create("CFBundleIdentifier"), NSString::create(identifier)}});
        // A failed ASSERT here leaves only this helper, so the calling test still goes on to its
        // own checks.
        ASSERT_TRUE(
            PropertyList::write(info.get(), folder + "/Info.plist", PropertyList::Format::XML, false));
    }
};

} // namespace

TEST_F(SystemTest, MachineIsReadInTwoSteps)
{
    size_t length = 0;
    // With a null buffer the call only reports the size needed, which counts the terminating NUL:
    // "iPod5,1" has 7 characters, so length becomes 8.
    ASSERT_EQ(sysctlbyname("hw.machine", nullptr, &length, nullptr, 0), 0);
    EXPECT_EQ(length, device::current().model.size() + 1);
    std::vector<char> buffer(length);
    // Here length goes in as the buffer's capacity, so it must still hold the size from the first
    // call.
    ASSERT_EQ(sysctlbyname("hw.machine", buffer.data(), &length, nullptr, 0), 0);
    EXPECT_EQ(std::string(buffer.data()), "iPod5,1");
}

TEST_F(SystemTest, SysctlFailures)
{
    // Four bytes cannot hold the 8 that the model needs, which is what makes the ENOMEM row fail.
    char small[4];
    size_t length = sizeof small;
    struct Case {
        const char* name;
        void* buffer;
        size_t* length;
        void* newValue;
        int error;
    };
    char newValue = 'x';
    // The rows share one length, and the ENOMEM row needs it to be 4 still, so a row that could
    // enlarge it must not come earlier.
    const Case cases[] = {
        {"hw.nothing", nullptr, &length, nullptr, ENOENT},
        {nullptr, nullptr, &length, nullptr, EINVAL},
        {"hw.machine", nullptr, nullptr, nullptr, EINVAL},
        {"hw.machine", small, &length, nullptr, ENOMEM},
        {"hw.machine", nullptr, &length, &newValue, EPERM},
    };
    for (auto& c : cases) {
        // Cleared for each row, so that an error left by the row before cannot pass for this
        // one's.
        errno = 0;
        EXPECT_EQ(sysctlbyname(c.name, c.buffer, c.length, c.newValue, c.newValue ? 1 : 0), -1);
        EXPECT_EQ(errno, c.error) << (c.name ? c.name : "(null)");
    }
}

TEST_F(SystemTest, ApplicationProxyFindsInstalledApps)
{
    installApp("/Applications/Phone.app", "com.example.phone");
    // An application folder without an Info.plist, which the lookup must get past without failing.
    std::filesystem::create_directories(device.real("/Applications/Broken.app"));

    auto proxy = msgSend<RefPtr<LSApplicationProxy>>(LSApplicationProxy::classObject(),
        "applicationProxyForIdentifier:"_sel, NSString::create("com.example.phone").get());
    ASSERT_TRUE(proxy);
    auto url = msgSend<RefPtr<NSURL>>(proxy, "bundleURL"_sel);
    EXPECT_EQ(msgSend<RefPtr<NSString>>(url, "path"_sel)->utf8(), "/Applications/Phone.app");

    // An unknown identifier, an empty one and, below, nil each give nil and not some other
    // application.
    for (const char* missing : {"com.example.none", ""})
        EXPECT_FALSE(msgSend<RefPtr<LSApplicationProxy>>(LSApplicationProxy::classObject(),
            "applicationProxyForIdentifier:"_sel, NSString::create(missing).get()));
    EXPECT_FALSE(msgSend<RefPtr<LSApplicationProxy>>(
        LSApplicationProxy::classObject(), "applicationProxyForIdentifier:"_sel, nullptr));
}

TEST_F(SystemTest, InstallationListNamesEachAppsContainer)
{
    installApp("/Applications/Phone.app", "com.example.phone");
    installApp("/Applications/Video.app", "com.example.video");
    ASSERT_TRUE(device::writeInstallationList());

    auto list = dynamicDowncast<NSDictionary>(PropertyList::read(device::installationListPath));
    ASSERT_TRUE(list);
    auto user = list->get<NSDictionary>("User");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->count(), 2u);
    for (auto [identifier, path] : {std::pair {"com.example.phone", "/Applications/Phone.app"},
             std::pair {"com.example.video", "/Applications/Video.app"}}) {
        auto entry = user->get<NSDictionary>(identifier);
        ASSERT_TRUE(entry) << identifier;
        // The container is the path as the device sees it, without the Linux folder of the root.
        EXPECT_EQ(entry->get<NSString>("Container")->utf8(), path);
    }
}

TEST_F(SystemTest, BundlesLocalizeIntoTheDevicesLanguage)
{
    EXPECT_EQ(foundation::deviceSettings().language, "de");
    // A copy: editing it changes nothing until setCurrent puts it in place.
    auto description = device::current();
    description.language = "fr";
    device::setCurrent(description);
    EXPECT_EQ(foundation::deviceSettings().language, "fr");
    // An empty language falls back to English and does not keep the "fr" set before.
    description.language = "";
    device::setCurrent(description);
    EXPECT_EQ(foundation::deviceSettings().language, "en");
}
