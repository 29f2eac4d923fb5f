/*
 * Finds the settings panes named by the device's entry files, opens them, and reads, taps, draws
 * or prints them. preferenceEntries turns the entry files into bundle paths; openPreferencePane
 * takes one, gets the principal class and leaves the rest to openPane, whose controller is the
 * pane the other functions take. The pane is spoken to by selector, as its class comes from a
 * bundle loaded at run time. A switch is flipped by a finger, so showPane has to come before
 * setPaneSwitch. The window is the one object kept here between calls.
 */
#include "PreferencesApp.h"

#include <foundation/NSArray.h>
#include <foundation/NSBundle.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>
#include <runtime/MessageSend.h>
#include <runtime/ProcessWide.h>
#include <uikit/UIApplication.h>
#include <uikit/UIControl.h>
#include <uikit/UIScreen.h>
#include <uikit/UITableView.h>
#include <uikit/UIViewRendering.h>
#include <uikit/UIWindow.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <foundation/DeviceRoot.h>

#include "FingerGestures.h"

namespace sim {
namespace {

// The Preferences framework's cell type of a switch.
constexpr NSInteger switchCellType = 6;

// In search order: bundlePathFor takes the first folder that has the named bundle. Written without
// a closing slash, which the users add.
const char* bundleFolders[] = {"/Library/PreferenceBundles", "/System/Library/PreferenceBundles"};

// Whether a device path, with every link on the way followed, stays inside
// the device root.
bool staysInsideDevice(const std::string& devicePath)
{
    // The error-code forms report a missing or unreadable path as "not inside" instead of
    // throwing.
    std::error_code error;
    auto root = std::filesystem::canonical(foundation::deviceRoot(), error);
    if (error)
        return false;
    // A file that does not exist still gets an answer, as the links of the existing part of its
    // path are followed and the rest is appended. The slash added to the root keeps a sibling out:
    // "/tmp/root2/x" does not start with "/tmp/root/".
    auto real = std::filesystem::weakly_canonical(foundation::resolveDevicePath(devicePath), error);
    return !error && real.string().starts_with(root.string() + "/");
}

// A bundle of one of the preference-bundle folders, neither it nor its
// executable reached through a link out of the device: the Settings app
// loads no code from anywhere else.
std::string confinedBundle(const std::string& devicePath)
{
    // Normalised before the prefix test, so that ".." cannot climb out:
    // "/Library/PreferenceBundles/../A.bundle" becomes "/Library/A.bundle" and matches no folder.
    std::string path = std::filesystem::path(devicePath).lexically_normal().string();
    // The bundle has to lie directly in the folder: something must follow the prefix, and no
    // further slash may. "/Library/PreferenceBundles/A.bundle" passes,
    // "/Library/PreferenceBundles/A.bundle/B" does not.
    bool inFolder = std::any_of(std::begin(bundleFolders), std::end(bundleFolders), [&](const char* folder) {
        std::string prefix = std::string(folder) + "/";
        return path.starts_with(prefix) && path.size() > prefix.size()
            && path.find('/', prefix.size()) == path.npos;
    });
    auto bundle = inFolder && staysInsideDevice(path)
        ? NSBundle::bundleWithPath(nullptr, NSString::create(path).get())
        : nullptr;
    // The executable needs a check of its own, since a bundle inside the device can hold a link
    // that leads out. A bundle that names no executable passes without it.
    auto info = bundle ? bundle->infoDictionary() : nullptr;
    auto executable = info ? info->get<NSString>("CFBundleExecutable") : nullptr;
    if (!bundle || (executable && !staysInsideDevice(path + "/" + executable->utf8())))
        return {};
    return path;
}

// The device path of the entry's bundle, or empty when there is none to use. A "bundlePath"
// decides alone: when it is refused, "bundle" is not tried.
std::string bundlePathFor(const NSDictionary& entry)
{
    if (auto path = entry.get<NSString>("bundlePath"))
        return confinedBundle(path->utf8());
    auto name = entry.get<NSString>("bundle");
    // The name is put between a folder and ".bundle", so one with a slash could point below or
    // beside the folder.
    if (!name || name->utf8().empty() || name->utf8().find('/') != std::string::npos)
        return {};
    for (const char* folder : bundleFolders) {
        std::string path = confinedBundle(std::string(folder) + "/" + name->utf8() + ".bundle");
        if (!path.empty())
            return path;
    }
    return {};
}

// Null for a null pane; callers then walk an empty list.
RefPtr<NSArray> specifiersOf(NSObject* pane)
{
    return pane ? msgSend<RefPtr<NSArray>>(pane, "specifiers"_sel) : nullptr;
}

std::string nameOf(NSObject* specifier)
{
    auto name = msgSend<RefPtr<NSString>>(specifier, "name"_sel);
    return name ? name->utf8() : std::string();
}

// The switch in the specifier's cell. Null when the pane has no cell for it, the cell has no
// "control", or the control is not a UIControl.
RefPtr<UIControl> switchOf(NSObject* pane, NSObject* specifier)
{
    auto cell = msgSend<RefPtr<NSObject>>(pane, "cachedCellForSpecifier:"_sel, specifier);
    return cell && respondsToSelector(cell.get(), "control"_sel)
        ? dynamicDowncast<UIControl>(msgSend<RefPtr<NSObject>>(cell, "control"_sel))
        : nullptr;
}

// The text as a JSON string. Bytes from 0x80 up pass unchanged, so UTF-8 stays whole; this relies
// on the loop's unsigned char, as a signed one could make them negative and send them into the
// control-character branch.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\')
            out += std::string("\\") + char(c);
        else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else
            out += char(c);
    }
    return out + "\"";
}

} // namespace

std::vector<PreferenceEntry> preferenceEntries()
{
    std::vector<PreferenceEntry> entries;
    std::string folder = foundation::resolveDevicePath(preferenceLoaderFolder);
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // A missing folder sets the error and yields no files, so the result is an empty list.
    for (auto& file : std::filesystem::directory_iterator(folder, error)) {
        if (file.path().extension() == ".plist")
            files.push_back(file.path().filename());
    }
    // Directory order is unspecified; sorting keeps the panes in the same order from run to run.
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
        // Read by device path, unlike the directory walk above, which needs the resolved one.
        auto plist = dynamicDowncast<NSDictionary>(
            PropertyList::read(std::string(preferenceLoaderFolder) + "/" + file.string()));
        auto entry = plist ? plist->get<NSDictionary>("entry") : nullptr;
        std::string bundle = entry ? bundlePathFor(*entry) : std::string();
        if (bundle.empty())
            continue;
        auto label = entry->get<NSString>("label");
        // Without a label the file's name stands in: "Sample.plist" is listed as "Sample".
        entries.push_back({label ? label->utf8() : file.stem().string(), bundle});
    }
    return entries;
}

RefPtr<NSObject> openPane(
    Class principal, NSBundle& bundle, const std::string& label, CGSize size, std::string* error)
{
    auto fail = [&](std::string reason) -> RefPtr<NSObject> {
        if (error)
            *error = std::move(reason);
        return nullptr;
    };
    // Looked up by name, so a process without the framework gets an error here instead of failing
    // to link.
    Class specifierClass = objc_getClass("PSSpecifier");
    if (!principal || !specifierClass)
        return fail("no controller class or no Preferences framework");
    auto pane = msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(principal, "alloc"_sel), "initForContentSize:"_sel, size);
    if (!pane)
        return fail(std::string(class_getName(principal)) + " gave no controller");
    // The specifier the Settings app opened the pane with names its bundle.
    auto specifier = msgSend<RefPtr<NSObject>>(
        specifierClass, "groupSpecifierWithName:"_sel, NSString::create(label).get());
    // The order matters: the specifier carries the bundle before the pane receives it, and the
    // pane has its specifier before the first request for its view, which is what loads the view.
    msgSend(specifier, "setProperty:forKey:"_sel, &bundle, NSString::create("bundle").get());
    msgSend(pane, "setSpecifier:"_sel, specifier.get());
    auto table = dynamicDowncast<UITableView>(msgSend<RefPtr<NSObject>>(pane, "view"_sel));
    if (!table)
        return fail(std::string(class_getName(principal)) + " shows no table");
    // Laying out makes the cells, which switchOf later asks the pane for.
    table->reloadData();
    table->layoutIfNeeded();
    return pane;
}

// Uses the entry's path as it stands. The check that it stays in the bundle folders is made in
// preferenceEntries, so entries should come from there.
RefPtr<NSObject> openPreferencePane(const PreferenceEntry& entry, std::string* error)
{
    auto bundle = NSBundle::bundleWithPath(nullptr, NSString::create(entry.bundlePath).get());
    if (!bundle) {
        if (error)
            *error = "no bundle at " + entry.bundlePath;
        return nullptr;
    }
    Class principal = bundle->principalClass();
    if (!principal) {
        if (error)
            *error = "the bundle at " + entry.bundlePath + " has no principal class";
        return nullptr;
    }
    return openPane(principal, *bundle, entry.label, UIScreen::mainScreen()->bounds().size, error);
}

// A switch without a key or without a control in its cell is missing from the values, though its
// label is still listed as shown. A null pane gives an empty state.
PaneState paneState(NSObject* pane)
{
    PaneState state;
    auto specifiers = specifiersOf(pane);
    for (auto& specifier : specifiers ? specifiers->objects() : NSArray::Objects {}) {
        std::string name = nameOf(specifier.get());
        if (!name.empty())
            state.shown.push_back(name);
        if (msgSend<NSInteger>(specifier, "cellType"_sel) != switchCellType)
            continue;
        auto key = dynamicDowncast<NSString>(
            msgSend<RefPtr<NSObject>>(specifier, "propertyForKey:"_sel, NSString::create("key").get()));
        auto control = switchOf(pane, specifier.get());
        if (key && control)
            state.values.emplace_back(key->utf8(), msgSend<bool>(control, "isOn"_sel));
    }
    return state;
}

// The Settings app's window, made at its process's screen and ended with it.
static UIWindow& settingsWindow()
{
    static constinit rt::ProcessWide<RefPtr<UIWindow>> window;
    return *window.get([] { return makeView<UIWindow>(UIScreenBoundsForStatusBarOrientation()); });
}

// Replaces whatever pane was shown before; a null pane just empties the window.
void showPane(NSObject* pane)
{
    UIWindow& window = settingsWindow();
    auto view = pane ? msgSend<RefPtr<UIView>>(pane, "view"_sel) : nullptr;
    // Walks a copy, because removing a view changes the window's own list.
    for (auto& shown : std::vector(window.subviewList()))
        shown->removeFromSuperview();
    if (!view)
        return;
    view->setFrame(window.bounds());
    window.addSubview(view.get());
    msgSend(&window, "makeKeyAndVisible"_sel);
    // Laid out once it is in the window, so that the switches are in their final places when a
    // finger aims at them.
    view->layoutIfNeeded();
}

// The first switch with the label decides; a later one with the same label is not reached. *why is
// written only for NotReached.
SwitchSet setPaneSwitch(NSObject* pane, const std::string& label, bool on, std::string* why)
{
    auto specifiers = specifiersOf(pane);
    for (auto& specifier : specifiers ? specifiers->objects() : NSArray::Objects {}) {
        // The type is tested as well as the label, so a group heading or link with the same text
        // is passed over.
        if (msgSend<NSInteger>(specifier, "cellType"_sel) != switchCellType
            || nameOf(specifier.get()) != label)
            continue;
        auto control = switchOf(pane, specifier.get());
        if (!control)
            return SwitchSet::NoSwitch;
        // No tap when the state is already right, as a tap would turn it the other way. tapView
        // returns an empty string when the tap landed.
        if (msgSend<bool>(control, "isOn"_sel) != on) {
            std::string missed = gestures::tapView(control.get(), "the switch \"" + label + "\"");
            if (!missed.empty()) {
                if (why)
                    *why = missed;
                return SwitchSet::NotReached;
            }
        }
        // Read again after the tap: asked for on, a switch that went on and was turned back by its
        // pane reads off, which gives NotSaved.
        return msgSend<bool>(control, "isOn"_sel) == on ? SwitchSet::Set : SwitchSet::NotSaved;
    }
    return SwitchSet::NoSwitch;
}

// Resizes the pane's own table and leaves it at that size. The dump is the view tree when the
// picture was written, otherwise the reason it was not.
Rendering renderPane(NSObject* pane, const std::string& pngPath)
{
    auto table = pane ? dynamicDowncast<UITableView>(msgSend<RefPtr<NSObject>>(pane, "view"_sel)) : nullptr;
    if (!table)
        return {false, "no settings pane is open"};
    CGRect screen = UIScreen::mainScreen()->bounds();
    table->setFrame(screen);
    table->reloadData();
    table->layoutIfNeeded();
    Rendering rendering;
    std::string reason;
    rendering.written = UIViewWritePNG(table.get(), pngPath, 0, &reason);
    rendering.dump = rendering.written ? table->recursiveDescription()->utf8()
                                       : "cannot write " + pngPath + ": " + reason;
    return rendering;
}

// One shown label "Enabled" with key "on" set gives {"shown":["Enabled"],"values":{"on":true}}.
// The comma goes before each item but the first, so empty lists stay valid.
std::string paneStateJSON(const PaneState& state)
{
    std::string json = "{\"shown\":[";
    for (size_t i = 0; i < state.shown.size(); ++i)
        json += (i ? "," : "") + quoted(state.shown[i]);
    json += "],\"values\":{";
    for (size_t i = 0; i < state.values.size(); ++i)
        json += (i ? "," : "") + quoted(state.values[i].first) + ":"
            + (state.values[i].second ? "true" : "false");
    return json + "}}";
}

// A pane that fails to open prints its reason in place of its state, and the listing goes on.
void printPreferencePanes(std::ostream& out)
{
    auto entries = preferenceEntries();
    out << "settings panes: " << entries.size() << "\n";
    for (auto& entry : entries) {
        std::string error;
        auto pane = openPreferencePane(entry, &error);
        out << "  " << entry.label << " (" << entry.bundlePath
            << "): " << (pane ? paneStateJSON(paneState(pane.get())) : error) << "\n";
    }
}

} // namespace sim
