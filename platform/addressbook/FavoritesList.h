#pragma once

// The Phone app's favourites, as the device keeps them: a property list
// array, one dictionary per favourite, naming an address-book person
// ("UID", the record id), which of their values ("Property": 3 a phone
// number, 4 an e-mail address) and which entry of it ("Identifier", the
// entry's identifier among the person's values of that property). The order
// is the user's.
//
//     <array><dict><key>UID</key><integer>1</integer>
//                  <key>Property</key><integer>3</integer>
//                  <key>Identifier</key><integer>0</integer></dict></array>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace addressbook {

inline constexpr const char* favoritesListPath
    = "/var/mobile/Library/Preferences/com.apple.mobilephone.speeddial.plist";

struct Favorite {
    int64_t recordId {0};
    int property {0};
    int64_t identifier {0};
    bool operator==(const Favorite&) const = default;
};

// Nothing when the device has no list, or the file is not an array; entries
// that are not whole favourites are left out.
std::optional<std::vector<Favorite>> readFavoritesList(const std::string& devicePath = favoritesListPath);
bool writeFavoritesList(const std::vector<Favorite>&, const std::string& devicePath = favoritesListPath);

} // namespace addressbook
