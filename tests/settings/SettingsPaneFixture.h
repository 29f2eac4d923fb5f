/*
 * Gives settings tests a simulated phone on which the pane can be opened and its switches tapped.
 * SetUp lays the bundle's resources, the preferences folder and a package status file under the
 * device root before the test body runs. A test then writes a preferences file, opens the pane,
 * taps a switch by its label and reads the file back. The device, the window that shows the pane
 * and the DPKG_ADMINDIR variable are shared by these steps, and TearDown gives up the window and
 * restores the variable.
 */
#pragma once

#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"

#include "PreferencesApp.h"

#include <foundation/NSBundle.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/PropertyList.h>
#include <foundation/RunLoop.h>
#include <preferences/PSSpecifier.h>
#include <uikit/UISwitch.h>

#include <TLVelmoraSettings.h>
#include <TLVelmoraSettingsController.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/Touches.h"

// A phone whose device root holds the pane's bundle (its Info.plist and
// specifier list as built) and the mobile user's preferences folder, and a
// package database of the test's own, so that no test asks the machine's.
class SettingsPaneTest : public testing::Test {
protected:
    // Built with the fixture, so SetUp can already ask it for real paths, and still there while
    // TearDown runs.
    SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};

    // These are paths as the device sees them: NSBundle and PropertyList take them as they stand,
    // while std::filesystem and the environment need device.real() around them.
    static constexpr const char* bundlePath = "/System/Library/PreferenceBundles/TLVelmoraSettings.bundle";
    static constexpr const char* preferencesPath = "/var/mobile/Library/Preferences/com.tovrel.velmora.plist";
    static constexpr const char* packageDatabase = "/var/lib/dpkg";

    void SetUp() override
    {
        for (const char* name : {"Info.plist", "TLVelmoraSettings.plist"}) {
            std::filesystem::create_directories(device.real(bundlePath));
            std::filesystem::copy_file(std::filesystem::path(VELMORA_SETTINGS_RESOURCES) / name,
                device.real(bundlePath) / name, std::filesystem::copy_options::overwrite_existing);
        }
        std::filesystem::create_directories(device.real("/var/mobile/Library/Preferences"));
        std::filesystem::create_directories(device.real(packageDatabase));
        device.writeRaw(std::string(packageDatabase) + "/status", "");
        // Copied into a string because the pointer from getenv may not outlast the setenv below.
        // With the variable unset the optional stays empty, which tells TearDown to unset it
        // again.
        if (const char* previous = std::getenv("DPKG_ADMINDIR"))
            m_previousAdminDirectory = previous;
        setenv("DPKG_ADMINDIR", device.real(packageDatabase).c_str(), 1);
    }

    void TearDown() override
    {
        // Work still queued runs first, while the window, the device and the test's own package
        // database are all in place.
        RunLoop::main().runUntilIdle();
        m_window = nullptr;
        if (m_previousAdminDirectory)
            setenv("DPKG_ADMINDIR", m_previousAdminDirectory->c_str(), 1);
        else
            unsetenv("DPKG_ADMINDIR");
    }

    // A failed ASSERT returns from this helper only, so the calling test carries on unless it
    // checks for a fatal failure.
    void writePreferences(
        const NSDictionary::Entries& entries, PropertyList::Format format = PropertyList::Format::XML)
    {
        ASSERT_TRUE(PropertyList::write(NSDictionary::create(entries).get(), preferencesPath, format, false));
    }

    static NSDictionary::Entry flag(const char* key, bool value)
    {
        return {NSString::create(key), NSNumber::create(value)};
    }

    // Varies the main switch alone and keeps the other three on, so a difference between two panes
    // comes from that switch.
    void writeSwitches(bool enabled)
    {
        writePreferences({flag(TLVelmoraEnabledKey, enabled), flag(TLVelmoraLockScreenEnabledKey, true),
            flag(TLVelmoraCallOnTapEnabledKey, true), flag(TLVelmoraFavoritesEnabledKey, true)});
    }

    // Reads the file anew at each call, so a dictionary fetched before a tap does not show what
    // the tap wrote.
    RefPtr<NSDictionary> preferences() const
    {
        return dynamicDowncast<NSDictionary>(PropertyList::read(preferencesPath));
    }

    // The pane as the Settings app opens it, in a process whose settings
    // object has read the file as it is now.
    RefPtr<TLVelmoraSettingsController> openPane()
    {
        // The settings object is shared by the process and may hold values from an earlier test,
        // so preferences must be written before this call.
        msgSend(TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject()), "loadSettings"_sel);
        auto bundle = NSBundle::bundleWithPath(nullptr, NSString::create(bundlePath).get());
        if (!bundle)
            return nullptr;
        auto pane = dynamicDowncast<TLVelmoraSettingsController>(sim::openPane(
            TLVelmoraSettingsController::classObject(), *bundle, "Velmora", CGSizeMake(320, 568)));
        // On the screen, where a finger reaches its switches.
        if (pane)
            m_window = touches::showOnScreen(msgSend<RefPtr<UIView>>(pane, "view"_sel).get());
        return pane;
    }

    // Each shown specifier's label; "header" for the unlabelled first group.
    static std::vector<std::string> shown(TLVelmoraSettingsController& pane)
    {
        std::vector<std::string> labels;
        auto list = msgSend<RefPtr<NSArray>>(&pane, "specifiers"_sel);
        for (auto& object : list ? list->objects() : NSArray::Objects {}) {
            auto name = static_cast<PSSpecifier*>(object.get())->name();
            labels.push_back(name ? name->utf8() : "header");
        }
        return labels;
    }

    // Returns the first match and skips specifiers without a name. Asking for "header" therefore
    // does not find the first group, since that word is made up by shown().
    static RefPtr<PSSpecifier> specifierNamed(TLVelmoraSettingsController& pane, const std::string& label)
    {
        auto list = msgSend<RefPtr<NSArray>>(&pane, "specifiers"_sel);
        for (auto& object : list ? list->objects() : NSArray::Objects {}) {
            auto* specifier = static_cast<PSSpecifier*>(object.get());
            if (specifier->name() && specifier->name()->utf8() == label)
                return specifier;
        }
        return nullptr;
    }

    // The user's tap on the switch of the label.
    void tapSwitch(TLVelmoraSettingsController& pane, const std::string& label)
    {
        auto specifier = specifierNamed(pane, label);
        ASSERT_TRUE(specifier) << label;
        auto cell = msgSend<RefPtr<NSObject>>(&pane, "cachedCellForSpecifier:"_sel, specifier.get());
        auto control = dynamicDowncast<UISwitch>(msgSend<RefPtr<NSObject>>(cell, "control"_sel));
        ASSERT_TRUE(control) << label;
        // A row further down the list may lie outside the window, where the tap would miss it.
        touches::bringIntoView(control.get());
        EXPECT_TRUE(touches::tap(control.get())) << label;
    }

    const std::vector<std::string> fullList {"header", "Enabled", "Favorites Row", "Favorites", "Lock Screen",
        "Show on Lock Screen", "Recent Calls", "Tap to Call", "About",
        "Recent calls in the Notification Center"};
    // The full list without the six labels from "Favorites Row" to "Tap to Call". Both lists are
    // compared in order, so a new specifier must be put at its place here.
    const std::vector<std::string> reducedList {
        "header", "Enabled", "About", "Recent calls in the Notification Center"};

    // Null until openPane() has shown a pane; holding it keeps that pane on screen for the taps.
    RefPtr<UIWindow> m_window;

private:
    std::optional<std::string> m_previousAdminDirectory;
};
