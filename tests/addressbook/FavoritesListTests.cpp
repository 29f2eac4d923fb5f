// The Phone app's favourites as the device keeps them: an entry names its
// person, property and value by 32-bit integers, and one that does not is left
// out rather than read as another favourite.

#include "support/SimulatedDevice.h"

#include <addressbook/FavoritesList.h>

namespace {

class FavoritesListTest : public testing::Test {
protected:
    SimulatedDevice device;
};

TEST_F(FavoritesListTest, AnEntryThatDoesNotNameItsPersonPropertyAndValueByIntegersIsLeftOut)
{
    auto entry = [](const std::string& uid, const std::string& property, const std::string& identifier) {
        return "<dict><key>UID</key>" + uid + "<key>Property</key>" + property + "<key>Identifier</key>"
            + identifier + "</dict>";
    };
    const std::string three = "<integer>3</integer>", zero = "<integer>0</integer>";
    device.writeRaw(addressbook::favoritesListPath,
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>" + entry("<integer>1</integer>", three, zero)
            + entry("<integer>2</integer>", "<integer>4294967299</integer>", zero) // 2^32 + 3
            + entry("<real>1.9</real>", three, zero) + entry("<true/>", three, zero)
            + entry("<integer>3</integer>", three, "<integer>-4294967296</integer>")
            + entry("<integer>18446744073709551615</integer>", three, zero)
            + entry("<integer>4</integer>", "<integer>4</integer>", "<integer>2</integer>")
            + "</array></plist>");
    auto favorites = addressbook::readFavoritesList();
    ASSERT_TRUE(favorites);
    EXPECT_EQ(*favorites, (std::vector<addressbook::Favorite> {{1, 3, 0}, {4, 4, 2}}));
}

} // namespace
