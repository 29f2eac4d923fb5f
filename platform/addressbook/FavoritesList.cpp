/*
 * Turns the favourites property list into Favorite values and back, keeping their order both ways.
 * Reading is strict for each entry but forgiving for the list: an entry with a missing or unfit
 * number is skipped and the others stay. A file that is no array gives nothing at all, which a
 * caller can tell from an empty list.
 */
#include "FavoritesList.h"

#include <foundation/NSArray.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>

#include <limits>

namespace addressbook {
namespace {

// The address book's record, property and value identifiers are 32-bit
// integers: a real (1.9 is no record), a boolean or a number beyond the range
// (4294967299 is not property 3) names nothing.
std::optional<int32_t> identifierFrom(const NSNumber* number)
{
    if (!number || number->kind() == NSNumber::Kind::Bool || number->kind() == NSNumber::Kind::Real)
        return std::nullopt;
    // The unsigned kind is refused whatever its value, before the signed reading is compared with
    // the range. 2147483647 passes, 2147483648 does not.
    if (number->kind() == NSNumber::Kind::UnsignedInteger
        || number->longLongValue() < std::numeric_limits<int32_t>::min()
        || number->longLongValue() > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(number->longLongValue());
}

std::optional<Favorite> favoriteFrom(const NSObject* object)
{
    auto* entry = dynamicDowncast<const NSDictionary>(object);
    if (!entry)
        return std::nullopt;
    auto recordId = identifierFrom(entry->get<NSNumber>("UID").get());
    auto property = identifierFrom(entry->get<NSNumber>("Property").get());
    auto identifier = identifierFrom(entry->get<NSNumber>("Identifier").get());
    // One bad number drops the whole favourite, since the three only name an entry together.
    if (!recordId || !property || !identifier)
        return std::nullopt;
    return Favorite {*recordId, *property, *identifier};
}

} // namespace

std::optional<std::vector<Favorite>> readFavoritesList(const std::string& devicePath)
{
    // Both a failed read and a list whose root is not an array end as null here.
    auto list = dynamicDowncast<NSArray>(PropertyList::read(devicePath));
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
        auto pair = [](const char* key, int64_t value) {
            return NSDictionary::Entry {NSString::create(key), NSNumber::createInteger(value)};
        };
        // These keys have to stay the ones favoriteFrom looks up, or the written list would read
        // back empty.
        entries.push_back(NSDictionary::create({pair("UID", favorite.recordId),
            pair("Property", favorite.property), pair("Identifier", favorite.identifier)}));
    }
    return PropertyList::write(
        NSArray::create(std::move(entries)).get(), devicePath, PropertyList::Format::XML, true);
}

} // namespace addressbook
