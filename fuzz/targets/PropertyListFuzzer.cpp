// Property-list reading, and what reads property lists from files the
// system does not own: the preferences file (the plug-in's settings and a
// preference domain written back by the Settings app), a settings pane's
// specifier list, and an application's Info.plist. A list that parses writes
// back, in both forms, and reads the same, unless it holds a value that
// docs/limits.md says has no written form; a preference written into a
// readable file keeps everything the file held.

#include <foundation/NSArray.h>
#include <foundation/NSDate.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/ObjectDescription.h>
#include <foundation/PropertyList.h>
#include <foundation/PropertyListValues.h>
#include <foundation/UTF8.h>
#include <preferences/PSSpecifier.h>
#include <preferences/PreferenceDomain.h>
#include <runtime/MessageSend.h>
#include <system/InstalledApplications.h>

#include <TLVelmoraSettings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <typeinfo>

#include "FuzzDevice.h"

namespace {

// isEqual, but for NaN (a real or a date a file may hold), which reads back
// as NaN and is then the same value though never equal to itself.
bool isSame(const NSObject* a, const NSObject* b)
{
    if (!a || !b)
        return a == b;
    auto isNaN = [](const NSObject* object) {
        if (auto* number = dynamic_cast<const NSNumber*>(object))
            return number->kind() == NSNumber::Kind::Real && std::isnan(number->doubleValue());
        auto* date = dynamic_cast<const NSDate*>(object);
        return date && std::isnan(date->timeIntervalSinceReferenceDate());
    };
    if (isNaN(a) || isNaN(b))
        return isNaN(a) && isNaN(b) && typeid(*a) == typeid(*b);
    if (auto* array = dynamic_cast<const NSArray*>(a)) {
        auto* other = dynamic_cast<const NSArray*>(b);
        if (!other || other->count() != array->count())
            return false;
        for (NSUInteger i = 0; i < array->count(); ++i) {
            if (!isSame(array->objectAtIndex(i).get(), other->objectAtIndex(i).get()))
                return false;
        }
        return true;
    }
    if (auto* dictionary = dynamic_cast<const NSDictionary*>(a)) {
        auto* other = dynamic_cast<const NSDictionary*>(b);
        if (!other || other->count() != dictionary->count())
            return false;
        for (auto& [key, value] : *dictionary) {
            if (!isSame(value.get(), other->objectForKey(key.get()).get()))
                return false;
        }
        return true;
    }
    return a->isEqual(b);
}

// A value that docs/limits.md says cannot be written back as it is: a string
// (or key) with a NUL or bytes that are not UTF-8 (a lone surrogate reads so),
// a keyed archiver's UID or a set; in XML, a date that is not a whole second
// of the years libplist spells (32 bits of seconds from 2001).
bool hasNoWrittenForm(const NSObject* object, PropertyList::Format format)
{
    if (dynamic_cast<const PropertyListUID*>(object) || dynamic_cast<const PropertyListSet*>(object))
        return true;
    auto unwritable = [](const NSString& string) {
        const std::string& text = string.utf8();
        return text.find('\0') != std::string::npos || !foundation::isValidUTF8(text);
    };
    if (auto* string = dynamic_cast<const NSString*>(object))
        return unwritable(*string);
    if (auto* date = dynamic_cast<const NSDate*>(object)) {
        double interval = date->timeIntervalSinceReferenceDate();
        return format == PropertyList::Format::XML
            && !(interval == std::floor(interval) && interval >= std::numeric_limits<int32_t>::min()
                && interval <= std::numeric_limits<int32_t>::max());
    }
    if (auto* array = dynamic_cast<const NSArray*>(object)) {
        for (auto& element : *array) {
            if (hasNoWrittenForm(element.get(), format))
                return true;
        }
        return false;
    }
    if (auto* dictionary = dynamic_cast<const NSDictionary*>(object)) {
        for (auto& [key, value] : *dictionary) {
            if (hasNoWrittenForm(key.get(), format) || hasNoWrittenForm(value.get(), format))
                return true;
        }
    }
    return false;
}

void writesBackTheSame(const NSObject* root)
{
    for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
        auto bytes = PropertyList::serialize(root, format);
        if (!bytes) {
            if (hasNoWrittenForm(root, format))
                continue;
            std::fprintf(stderr, "%s form refused a list that parsed: %s\n",
                format == PropertyList::Format::XML ? "XML" : "binary", foundation::describe(root).c_str());
            std::abort();
        }
        auto again = PropertyList::parse(*bytes);
        if (!isSame(again.get(), root)) {
            std::fprintf(stderr, "%s form reads back different\nwritten: %s\nread: %s\n",
                format == PropertyList::Format::XML ? "XML" : "binary", foundation::describe(root).c_str(),
                again ? foundation::describe(again.get()).c_str() : "nil");
            std::abort();
        }
    }
}

constexpr const char* domain = "com.tovrel.velmora";

// The Settings app's write of one switch into the file as it was.
void keepsEverythingOnWrite(const fuzz::FuzzDevice& device, std::span<const uint8_t> bytes)
{
    std::string path = preferences::domainPath(domain)->utf8();
    device.write(path, bytes);
    auto before = dynamicDowncast<NSDictionary>(PropertyList::parse(bytes));
    auto value = NSNumber::create(true);
    if (!preferences::writeValue(domain, "fuzzed", value.get())) {
        // Nothing written: the file is as it was.
        auto unchanged = PropertyList::read(path);
        if (before && !isSame(unchanged.get(), before.get()))
            std::abort();
        return;
    }
    auto after = dynamicDowncast<NSDictionary>(PropertyList::read(path));
    if (!after || !after->get("fuzzed"))
        std::abort();
    if (!before) {
        // What the file held is kept beside it; taken away so that the next
        // input's copy has the same name.
        auto kept = device.real(path + ".unreadable");
        if (!bytes.empty()
            && device.read(path + ".unreadable") != std::vector<uint8_t>(bytes.begin(), bytes.end()))
            std::abort();
        std::filesystem::remove(kept);
        return;
    }
    for (auto& [key, old] : *before) {
        auto* name = dynamic_cast<NSString*>(key.get());
        if (name && name->utf8() == "fuzzed")
            continue;
        auto kept = after->objectForKey(key.get());
        if (!isSame(kept.get(), old.get()))
            std::abort();
    }
}

void readsSettings(const fuzz::FuzzDevice& device, std::span<const uint8_t> bytes)
{
    device.write(TLVelmoraPreferencesPath()->utf8(), bytes);
    auto settings = msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(TLVelmoraSettings::classObject(), "alloc"_sel), "init"_sel);
    if (!settings)
        std::abort();
}

void readsSpecifiers(const NSObject* root)
{
    auto* list = dynamic_cast<const NSDictionary*>(root);
    auto items = list ? list->get<NSArray>("items") : nullptr;
    if (!items)
        return;
    for (auto& item : items->objects()) {
        if (auto specifier = PSSpecifier::specifierWithEntry(item.get(), nullptr)) {
            (void)specifier->identifier();
            (void)specifier->description();
        }
    }
}

void readsInfoPlist(const fuzz::FuzzDevice& device, std::span<const uint8_t> bytes)
{
    device.write("/Applications/Fuzzed.app/Info.plist", bytes);
    device::installedApplications();
    device::writeInstallationList();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& device = fuzz::FuzzDevice::shared();
    std::span<const uint8_t> bytes(data, size);
    auto root = PropertyList::parse(bytes);
    if (root) {
        writesBackTheSame(root.get());
        readsSpecifiers(root.get());
    }
    readsSettings(device, bytes);
    keepsEverythingOnWrite(device, bytes);
    readsInfoPlist(device, bytes);
    return 0;
}
