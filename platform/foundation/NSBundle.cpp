#include "NSBundle.h"

#include <algorithm>
#include <cctype>
#include <dlfcn.h>
#include <filesystem>
#include <vector>

#include <runtime/Log.h>
#include <runtime/ProcessWide.h>

#include "DeviceRoot.h"
#include "DeviceSettings.h"
#include "NSDictionary.h"
#include "NSString.h"
#include "PropertyList.h"
#include "StringsTable.h"

namespace foundation {
namespace {

// A device path: it must pass through resolveDevicePath before the host can list the folder.
constexpr const char* frameworksFolder = "/System/Library/Frameworks";

struct BundleState {
    std::mutex lock;
    // Per device root, so that a process that changes roots (tests) never
    // sees another device's bundles; by normalised device path.
    std::map<std::string, std::map<std::string, RefPtr<NSBundle>>> bundles;
};

BundleState& state()
{
    static constinit rt::ProcessWide<BundleState> s;
    return s.get();
}

// The main bundle's identifier, which the host sets for the process it starts.
struct MainIdentifier {
    std::mutex lock;
    std::string identifier;
};

MainIdentifier& mainIdentifier()
{
    static auto* main = new MainIdentifier;
    return *main;
}

// The classes each executable brought, by its Linux path: the program loads
// an executable once, and its classes stay registered for every process the
// program runs after it, as the runtime's do.
struct LoadedExecutables {
    std::mutex lock;
    std::map<std::string, std::vector<Class>> classes;
};

LoadedExecutables& loadedExecutables()
{
    static auto* loaded = new LoadedExecutables;
    return *loaded;
}

// "/Applications/X.app/" and "/Applications/./X.app" are one bundle.
std::string normalisedPath(const std::string& devicePath)
{
    // Works on the text alone and does not follow links, so a folder reached through a symbolic
    // link counts as a second bundle.
    std::string path = std::filesystem::path(devicePath).lexically_normal().string();
    // The size check keeps "/" itself from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The cut is at the first separator: "zh-Hans-CN" gives "zh-Hans-CN", "zh", "en". A device set to
// "en" yields "en" twice, which costs only a second look in the table cache.
std::vector<std::string> languageCandidates()
{
    std::string language = deviceSettings().language;
    std::vector<std::string> candidates {language};
    size_t separator = language.find_first_of("-_");
    if (separator != std::string::npos)
        candidates.push_back(language.substr(0, separator));
    candidates.push_back("en");
    return candidates;
}

} // namespace

void setMainBundleIdentifier(std::string identifier)
{
    auto& main = mainIdentifier();
    std::lock_guard guard(main.lock);
    main.identifier = std::move(identifier);
}

std::string mainBundleIdentifier()
{
    auto& main = mainIdentifier();
    std::lock_guard guard(main.lock);
    return main.identifier;
}

} // namespace foundation

VM_DEFINE_CLASS(NSBundle)

void NSBundle::registerClass(rt::ClassBuilder<NSBundle>& b)
{
    b.classMethod<&NSBundle::mainBundle>("mainBundle");
    b.classMethod<&NSBundle::bundleWithPath>("bundleWithPath:");
    b.classMethod<&NSBundle::bundleWithIdentifier>("bundleWithIdentifier:");
    b.method<&NSBundle::bundleIdentifier>("bundleIdentifier");
    b.method<&NSBundle::bundlePath>("bundlePath");
    b.method<&NSBundle::infoDictionary>("infoDictionary");
    b.method<&NSBundle::isLoaded>("isLoaded");
    b.method<&NSBundle::load>("load");
    b.method<&NSBundle::principalClass>("principalClass");
    b.classMethod<&NSBundle::bundleForClass>("bundleForClass:");
    b.method<&NSBundle::localizedStringForKey>("localizedStringForKey:value:table:");
}

NSBundle::NSBundle(std::string path, RefPtr<NSDictionary> info)
    : m_path(std::move(path))
    , m_info(std::move(info))
{
}

RefPtr<NSBundle> NSBundle::mainBundle(Class)
{
    static constinit rt::ProcessWide<RefPtr<NSBundle>> shared;
    return shared.get([] {
        auto bundle = make<NSBundle>();
        bundle->m_isMain = true;
        bundle->m_loaded = true;
        return bundle;
    });
}

// Anything but a string holding an absolute path gives nil.
RefPtr<NSBundle> NSBundle::bundleWithPath(Class, const NSObject* devicePath)
{
    auto* pathString = dynamic_cast<const NSString*>(devicePath);
    if (!pathString || pathString->utf8().empty() || pathString->utf8()[0] != '/')
        return nullptr;
    std::string path = foundation::normalisedPath(pathString->utf8());
    // Read once, so that the search and the later insertion use the same root even if it changes
    // in between.
    std::string root = foundation::deviceRoot();
    auto& state = foundation::state();
    {
        // Held only for the search; the property list is read without it, so slow disk access does
        // not block other lookups.
        std::lock_guard guard(state.lock);
        auto& known = state.bundles[root];
        if (auto found = known.find(path); found != known.end())
            return found->second;
    }
    auto info = dynamicDowncast<NSDictionary>(PropertyList::read(path + "/Info.plist"));
    // A failure is not recorded, so a later call tries the folder again.
    if (!info)
        return nullptr;
    auto bundle = make<NSBundle>(path, info);
    std::lock_guard guard(state.lock);
    // Another thread may have opened it meanwhile; the first one wins.
    auto [entry, inserted] = state.bundles[root].emplace(path, bundle);
    return entry->second;
}

// Searches the known bundles, then the main bundle, then opens the frameworks and searches once
// more. Where bundles share an identifier, the one whose path sorts first is found.
RefPtr<NSBundle> NSBundle::bundleWithIdentifier(Class cls, const NSObject* identifier)
{
    auto* wanted = dynamic_cast<const NSString*>(identifier);
    if (!wanted)
        return nullptr;
    std::string root = foundation::deviceRoot();
    // Takes and releases the lock within each call, since bundleWithPath below locks the same
    // non-recursive mutex.
    auto lookUp = [&]() -> RefPtr<NSBundle> {
        auto& state = foundation::state();
        std::lock_guard guard(state.lock);
        for (auto& [path, bundle] : state.bundles[root]) {
            auto bundleIdentifier
                = bundle->m_info ? bundle->m_info->get<NSString>("CFBundleIdentifier") : nullptr;
            if (bundleIdentifier && bundleIdentifier->utf8() == wanted->utf8())
                return bundle;
        }
        return nullptr;
    };
    if (auto bundle = lookUp())
        return bundle;
    // The main bundle is not in the registry, so it is compared separately.
    if (auto main = mainBundle();
        main->bundleIdentifier() && main->bundleIdentifier()->utf8() == wanted->utf8())
        return main;

    std::string frameworks = foundation::resolveDevicePath(foundation::frameworksFolder);
    if (frameworks.empty())
        return nullptr;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (auto& entry : std::filesystem::directory_iterator(frameworks, error)) {
        if (entry.path().extension() != ".framework")
            continue;
        // The entry carries a host path. Only its file name is kept, so the registry key is the
        // device path a caller would pass.
        std::string devicePath
            = std::string(foundation::frameworksFolder) + "/" + entry.path().filename().string();
        // The result of load() is ignored: a framework whose executable fails to load is still
        // registered and can be found.
        if (auto framework = bundleWithPath(cls, NSString::create(devicePath).get()))
            framework->load();
    }
    return lookUp();
}

RefPtr<NSString> NSBundle::bundleIdentifier() const
{
    if (m_isMain) {
        std::string identifier = foundation::mainBundleIdentifier();
        return identifier.empty() ? nullptr : RefPtr(NSString::create(identifier));
    }
    return m_info ? m_info->get<NSString>("CFBundleIdentifier") : nullptr;
}

RefPtr<NSString> NSBundle::bundlePath() const
{
    return m_isMain ? nullptr : RefPtr(NSString::create(m_path));
}

RefPtr<NSDictionary> NSBundle::infoDictionary() const
{
    // Built anew on each call, so it follows a changed identifier; without one the dictionary is
    // empty, not nil.
    if (m_isMain) {
        auto identifier = bundleIdentifier();
        return identifier ? NSDictionary::create({{NSString::create("CFBundleIdentifier"), identifier}})
                          : NSDictionary::create();
    }
    return m_info;
}

bool NSBundle::isLoaded() const
{
    std::lock_guard guard(m_lock);
    return m_loaded;
}

namespace {

// The stand-in's framework Name is the library libplatform-name.so: one the
// process already links is loaded, as a framework of the platform's shared
// cache always is, whether or not the device root holds its executable.
bool isLinkedFramework(const std::string& executable)
{
    std::string library = "libplatform-" + executable + ".so";
    std::transform(library.begin(), library.end(), library.begin(),
        [](unsigned char c) { return char(std::tolower(c)); });
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle;
}

} // namespace

bool NSBundle::load()
{
    std::lock_guard guard(m_lock);
    if (m_loaded)
        return true;
    auto executable = m_info ? m_info->get<NSString>("CFBundleExecutable") : nullptr;
    if (!executable || executable->utf8().empty()) {
        m_loaded = true;
        return true;
    }
    std::string path = foundation::resolveDevicePath(m_path + "/" + executable->utf8());
    if (path.empty())
        return false;
    if (!std::filesystem::exists(path) && isLinkedFramework(executable->utf8())) {
        m_loaded = true;
        return true;
    }
    auto& loaded = foundation::loadedExecutables();
    {
        std::lock_guard loadedGuard(loaded.lock);
        if (auto found = loaded.classes.find(path); found != loaded.classes.end()) {
            m_classes = found->second;
            m_loaded = true;
            return true;
        }
    }
    std::vector<Class> before = objc_copyClassList();
    std::sort(before.begin(), before.end());
    if (!dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
        const char* reason = dlerror();
        rt::logLine("NSBundle: cannot load " + m_path + ": " + (reason ? reason : path));
        return false;
    }
    for (Class cls : objc_copyClassList()) {
        if (!std::binary_search(before.begin(), before.end(), cls))
            m_classes.push_back(cls);
    }
    {
        std::lock_guard loadedGuard(loaded.lock);
        loaded.classes.emplace(path, m_classes);
    }
    m_loaded = true;
    return true;
}

Class NSBundle::principalClass()
{
    // load() has released the bundle's lock by the time it is taken again below.
    if (!load())
        return nullptr;
    auto name = m_info ? m_info->get<NSString>("NSPrincipalClass") : nullptr;
    // A name the runtime does not know gives nil; there is no fall back to the first class.
    if (name)
        return objc_getClass(name->UTF8String());
    std::lock_guard guard(m_lock);
    return m_classes.empty() ? nullptr : m_classes.front();
}

RefPtr<NSBundle> NSBundle::bundleForClass(Class, Class cls)
{
    // References are copied out so that waiting for a bundle in the middle of load() does not hold
    // up the registry.
    std::vector<RefPtr<NSBundle>> bundles;
    {
        auto& state = foundation::state();
        std::lock_guard guard(state.lock);
        for (auto& [path, bundle] : state.bundles[foundation::deviceRoot()])
            bundles.push_back(bundle);
    }
    for (auto& bundle : bundles) {
        std::lock_guard guard(bundle->m_lock);
        if (std::find(bundle->m_classes.begin(), bundle->m_classes.end(), cls) != bundle->m_classes.end())
            return bundle;
    }
    return mainBundle();
}

RefPtr<NSDictionary> NSBundle::table(const std::string& name) const
{
    // A slash would lead the path out of the language folder.
    if (m_isMain || name.empty() || name.find('/') != std::string::npos)
        return nullptr;
    for (const std::string& language : foundation::languageCandidates()) {
        if (language.find('/') != std::string::npos || language.starts_with('.'))
            continue;
        std::string key = language + "/" + name;
        {
            std::lock_guard guard(m_lock);
            // A cached nil means the file was already tried without success, so the search moves
            // on to the next language.
            if (auto cached = m_tables.find(key); cached != m_tables.end()) {
                if (cached->second)
                    return cached->second;
                continue;
            }
        }
        auto table = foundation::readStringsTable(m_path + "/" + language + ".lproj/" + name + ".strings");
        std::lock_guard guard(m_lock);
        // Failures are cached too. For "de-AT" with only an English table, the first call stores
        // nil under "de-AT/Localizable" and "de/Localizable" and the table under "en/Localizable".
        // A file added later under a cached key is not noticed by this object.
        m_tables.emplace(key, table);
        if (table)
            return table;
    }
    return nullptr;
}

RefPtr<NSString> NSBundle::localizedStringForKey(
    const NSObject* key, const NSObject* value, const NSObject* tableName) const
{
    auto* keyString = dynamic_cast<const NSString*>(key);
    auto* valueString = dynamic_cast<const NSString*>(value);
    auto* tableString = dynamic_cast<const NSString*>(tableName);
    auto fallback = [&]() -> RefPtr<NSString> {
        if (valueString && !valueString->utf8().empty())
            return const_cast<NSString*>(valueString);
        return keyString ? const_cast<NSString*>(keyString) : RefPtr(NSString::create(""));
    };
    if (!keyString)
        return fallback();
    auto strings = table(tableString ? tableString->utf8() : "Localizable");
    auto found = strings ? strings->get<NSString>(keyString->utf8()) : nullptr;
    return found ? found : fallback();
}
