#pragma once

// Bundles: a folder with an Info.plist, its identifier and its localized
// string tables. The main bundle stands for the process itself; only its
// identifier, which the host sets, is known.
//
// Which bundles the process knows by identifier: the frameworks of the device
// ("/System/Library/Frameworks/*.framework", found on the first lookup that
// misses, and loaded, since a process links them), and every bundle opened by
// path since. An application is therefore found by identifier only after
// someone has opened it with bundleWithPath:.
//
// Localized strings come from "<bundle>/<language>.lproj/<table>.strings"
// for the device's language (see DeviceSettings.h), tried as given ("de-AT"),
// then without its region ("de"), then "en"; the first of these that has the
// table is the one read, as the platform picks one localization per table.

#include <runtime/ClassBuilder.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

class NSDictionary;
class NSString;

namespace foundation {

// An empty identifier makes bundleIdentifier answer nil.
void setMainBundleIdentifier(std::string);
std::string mainBundleIdentifier();

} // namespace foundation

class NSBundle : public NSObject {
    VM_DECLARE_CLASS(NSBundle, NSObject)
public:
    static RefPtr<NSBundle> mainBundle(Class = nullptr);
    // The same object for the same folder; nil when the folder has no
    // readable Info.plist.
    static RefPtr<NSBundle> bundleWithPath(Class, const NSObject* devicePath);
    // A bundle the process already knows (see above), or nil.
    static RefPtr<NSBundle> bundleWithIdentifier(Class, const NSObject* identifier);

    RefPtr<NSString> bundleIdentifier() const;
    RefPtr<NSString> bundlePath() const;
    RefPtr<NSDictionary> infoDictionary() const;
    // Loading maps in the executable that CFBundleExecutable names, when
    // there is one, and records the classes it brought; a resource bundle is
    // only marked loaded. NO when the executable cannot be loaded.
    bool isLoaded() const;
    bool load();
    // The class NSPrincipalClass names, else the first class the executable
    // brought; loads the bundle first. Nil when there is none.
    Class principalClass();
    // The loaded bundle whose executable brought the class, else the main bundle.
    static RefPtr<NSBundle> bundleForClass(Class, Class cls);

    // A nil table means "Localizable". For a key the table lacks: the value
    // when it is a non-empty string, else the key.
    RefPtr<NSString> localizedStringForKey(
        const NSObject* key, const NSObject* value, const NSObject* table) const;

protected:
    NSBundle() = default;
    NSBundle(std::string path, RefPtr<NSDictionary> info);

private:
    RefPtr<NSDictionary> table(const std::string& name) const;

    bool m_isMain {false};
    std::string m_path;
    RefPtr<NSDictionary> m_info;
    mutable std::mutex m_lock;
    bool m_loaded {false};
    std::vector<Class> m_classes;
    // By "<language>/<table>"; nil where the file is missing or malformed.
    mutable std::map<std::string, RefPtr<NSDictionary>> m_tables;
};
