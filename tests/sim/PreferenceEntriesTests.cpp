// The panes the Settings app offers: only bundles of the preference-bundle
// folders, none reached through a link out of the device, and none whose
// executable is such a link.

#include "support/SimulatedDevice.h"

#include "PreferencesApp.h"

namespace {

namespace fs = std::filesystem;

class PreferenceEntriesTest : public testing::Test {
protected:
    SimulatedDevice device;

    // Beside the root, so that it goes with it.
    fs::path outside() const { return device.root().string() + ".outside"; }

    // A bundle folder with an Info.plist naming an executable.
    static void makeBundle(const fs::path& folder)
    {
        fs::create_directories(folder);
        std::ofstream(folder / "Info.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleExecutable</key>"
               "<string>Pane</string></dict></plist>";
        std::ofstream(folder / "Pane") << "not loaded here";
    }

    void addEntry(const std::string& label, const std::string& key, const std::string& value)
    {
        device.writeRaw(std::string(sim::preferenceLoaderFolder) + "/" + label + ".plist",
            "<?xml version=\"1.0\"?><plist "
            "version=\"1.0\"><dict><key>entry</key><dict><key>label</key><string>"
                + label + "</string><key>" + key + "</key><string>" + value
                + "</string></dict></dict></plist>");
    }
};

TEST_F(PreferenceEntriesTest, OnlyBundlesOfThePreferenceFoldersThatStayInsideTheDeviceAreOffered)
{
    makeBundle(device.real("/Library/PreferenceBundles/Good.bundle"));
    addEntry("a-by-name", "bundle", "Good");
    addEntry("b-by-path", "bundlePath", "/System/Library/PreferenceBundles/System.bundle");
    makeBundle(device.real("/System/Library/PreferenceBundles/System.bundle"));

    makeBundle(device.real("/var/mobile/Elsewhere.bundle"));
    addEntry("c-elsewhere", "bundlePath", "/var/mobile/Elsewhere.bundle");
    addEntry("d-climbing", "bundlePath", "/Library/PreferenceBundles/../../var/mobile/Elsewhere.bundle");
    makeBundle(outside() / "Linked.bundle");
    fs::create_directory_symlink(
        outside() / "Linked.bundle", device.real("/Library/PreferenceBundles/Linked.bundle"));
    addEntry("e-linked", "bundle", "Linked");
    makeBundle(device.real("/Library/PreferenceBundles/Borrowed.bundle"));
    fs::remove(device.real("/Library/PreferenceBundles/Borrowed.bundle/Pane"));
    fs::create_symlink(
        outside() / "Linked.bundle" / "Pane", device.real("/Library/PreferenceBundles/Borrowed.bundle/Pane"));
    addEntry("f-borrowed-executable", "bundlePath", "/Library/PreferenceBundles/Borrowed.bundle");
    // A link that stays inside the device is the device's own.
    fs::create_directory_symlink("Good.bundle", device.real("/Library/PreferenceBundles/Alias.bundle"));
    addEntry("g-alias", "bundle", "Alias");

    std::vector<std::string> offered;
    for (auto& entry : sim::preferenceEntries())
        offered.push_back(entry.label + " " + entry.bundlePath);
    EXPECT_EQ(offered,
        (std::vector<std::string> {"a-by-name /Library/PreferenceBundles/Good.bundle",
            "b-by-path /System/Library/PreferenceBundles/System.bundle",
            "g-alias /Library/PreferenceBundles/Alias.bundle"}));
}

} // namespace
