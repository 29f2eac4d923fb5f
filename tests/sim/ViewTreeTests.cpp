#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"

#include <uikit/UILabel.h>
#include <uikit/UIView.h>

#include "ViewTree.h"

namespace {

class ViewTreeTest : public testing::Test {
protected:
    SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};
};

TEST_F(ViewTreeTest, GivesEachViewItsPlaceOnTheScreenInDrawingOrder)
{
    auto screen = makeView(CGRectMake(0, 0, 320, 568));
    auto list = makeView(CGRectMake(0, 100, 320, 300));
    list->setBounds(CGRectMake(0, 40, 320, 300)); // scrolled down 40 points
    auto row = makeView<UILabel>(CGRectMake(10, 50, 300, 44));
    row->setTag(9813);
    auto hidden = makeView(CGRectMake(0, 0, 10, 10));
    hidden->setHidden(true);
    auto insideHidden = makeView(CGRectMake(1, 1, 2, 2));
    hidden->addSubview(insideHidden.get());
    list->addSubview(row.get());
    screen->addSubview(list.get());
    screen->addSubview(hidden.get());

    auto tree = sim::script::viewTree(screen.get());
    ASSERT_EQ(tree.size(), 5u);
    EXPECT_EQ(tree[2]["class"], "UILabel");
    EXPECT_EQ(tree[2]["depth"], 2);
    EXPECT_EQ(tree[2]["tag"], 9813);
    EXPECT_EQ(tree[2]["frame"], nlohmann::json({10, 50, 300, 44}));
    EXPECT_EQ(tree[2]["screen"], nlohmann::json({10, 110, 300, 44})) << "100 down, less the 40 scrolled";
    EXPECT_EQ(tree[2]["line"].get<std::string>().rfind("<UILabel; frame = (10 50; 300 44)", 0), 0u)
        << tree[2]["line"];
    EXPECT_TRUE(tree[2]["shown"]);
    EXPECT_FALSE(tree[3]["shown"]);
    EXPECT_FALSE(tree[4]["shown"]) << "inside a hidden view nothing shows";
}

} // namespace
