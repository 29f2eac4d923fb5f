#pragma once

// The Settings app: the panes that the device's PreferenceLoader entries
// name ("/Library/PreferenceLoader/Preferences/*.plist"), each opened by
// loading its bundle and making its principal class with initForContentSize:,
// as the Settings app does. What a pane shows is read back through the
// Preferences framework's own messages; a switch is flipped by a finger on
// it, so the pane is shown in the Settings app's window first. The framework is loaded into the Settings host
// only, so this reaches it by name.

#include <runtime/Object.h>
#include <runtime/RefPtr.h>
#include <uikit/CGGeometry.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Rendering.h"

class NSBundle;
class NSObject;

namespace sim {

inline constexpr const char* preferenceLoaderFolder = "/Library/PreferenceLoader/Preferences";

struct PreferenceEntry {
    std::string label;
    std::string bundlePath; // a device path
};

// By file name of the entry; entries whose bundle cannot be found are left
// out, and so are those whose bundle lies outside the preference-bundle
// folders ("/Library/PreferenceBundles", "/System/Library/PreferenceBundles")
// or is reached, or has its executable, through a link out of the device.
std::vector<PreferenceEntry> preferenceEntries();

// The principal class's controller made for the content size and opened with
// a specifier named by the label that carries the bundle, its table loaded
// and laid out; nil, with the reason in *error, when the class gives no
// controller or no table.
RefPtr<NSObject> openPane(
    Class principal, NSBundle&, const std::string& label, CGSize, std::string* error = nullptr);

// The entry's pane opened through its bundle's principal class at the
// screen's size; nil, with the reason in *error, when the bundle or its class fails.
RefPtr<NSObject> openPreferencePane(const PreferenceEntry&, std::string* error = nullptr);

struct PaneState {
    // The labels of the shown specifiers, in order (unlabelled ones left out).
    std::vector<std::string> shown;
    // Each shown switch's key and the state it shows.
    std::vector<std::pair<std::string, bool>> values;
};
PaneState paneState(NSObject* pane);

// Shows the pane's view in the Settings app's window, at the screen's size.
void showPane(NSObject* pane);

// Sets the shown switch with the label to the state by tapping it when it
// differs. NotSaved: the switch turned back, as the change could not be
// stored; NotReached: a finger cannot reach the switch (why in *why).
enum class SwitchSet { Set, NotSaved, NoSwitch, NotReached };
SwitchSet setPaneSwitch(NSObject* pane, const std::string& label, bool on, std::string* why = nullptr);

// The pane's table at the screen's size, laid out and drawn.
Rendering renderPane(NSObject* pane, const std::string& pngPath);

// {"shown":[...],"values":{...}}
std::string paneStateJSON(const PaneState&);

// What the Settings app lists: each pane, opened, with its state.
void printPreferencePanes(std::ostream&);

} // namespace sim
