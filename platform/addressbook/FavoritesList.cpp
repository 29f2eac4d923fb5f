/*
 * Converts between the favourites property list and a vector of Favorite, keeping the order in
 * both directions. Reading checks each element in favoriteFrom and drops those that do not fit, so
 * one bad entry does not lose the rest. Writing builds one dictionary per favourite with the same
 * three keys.
 */
#include "FavoritesList.h"

#include <foundation/NSArray.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>

namespace addressbook {
namespace {

std::optional<Favorite> favoriteFrom(const NSObject* object)
{
    auto* entry = dynamic_cast<const NSDictionary*>(object);
    if (!entry)
        return std::nullopt;
    auto recordId = entry->get<NSNumber>("UID");
    auto property = entry->get<NSNumber>("Property");
    auto identifier = entry->get<NSNumber>("Identifier");
    // Presence is tested, not the number, so an Identifier of 0 counts as a value.
    if (!recordId || !property || !identifier)
        return std::nullopt;
    return Favorite {recordId->integerValue(), int(property->integerValue()), identifier->integerValue()};
}

} // namespace

std::optional<std::vector<Favorite>> readFavoritesList(const std::string& devicePath)
{
    auto list = dynamicDowncast<NSArray>(PropertyList::read(devicePath));
    // Nullopt means there was no array to read; an empty array gives an empty vector, so callers
    // can tell the two apart.
    if (!list)
        return std::nullopt;
    std::vector<Favorite> favorites;
    for (const auto& object : list->objects()) {
        if (auto favorite = favoriteFrom(object.get()))
            favorites.push_back(*favorite);
    }
    return favorites;
}

bool writeFavoritesList(const std::vector<Favorite>& favorites, const std::string& devicePath)
{
    NSArray::Objects entries;
    for (const auto& favorite : favorites) {
        // The keys must match those in favoriteFrom, which drops an entry that lacks one.
        auto pair = [](const char* key, int64_t value) {
            return NSDictionary::Entry {NSString::create(key), NSNumber::createInteger(value)};
        };
        entries.push_back(NSDictionary::create({pair("UID", favorite.recordId),
            pair("Property", favorite.property), pair("Identifier", favorite.identifier)}));
    }
    return PropertyList::write(
        NSArray::create(std::move(entries)).get(), devicePath, PropertyList::Format::XML, true);
}

} // namespace addressbook
