/*
 * Sets one panel in a phone-sized window and checks the simulated finger against geometry that can
 * be worked out by hand. One test drives sim::finger itself through a hit test, a press, a move
 * and a lift. The other asks sim::gestures::reach for a point in a view that is clipped, covered,
 * moved out of its parent or closed to touches.
 */
#include <gtest/gtest.h>

#include <runtime/MessageSend.h>
#include <uikit/UIDigitizer.h>
#include <uikit/UIWindow.h>

#include "Finger.h"
#include "FingerGestures.h"
#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"

// The simulator's finger on a screen: what it would touch, from the touched
// view up to the window, that it comes down and lifts once, and why a view
// it cannot reach is not touched.

namespace {

class FingerTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = makeView<UIWindow>(CGRectMake(0, 0, 320, 568));
        msgSend(window, "makeKeyAndVisible"_sel);
        panel = makeView(CGRectMake(20, 100, 200, 100));
        // The panel's class is plain UIView, so the tag is what identifies it in the chain of
        // touched views.
        panel->setTag(7);
        window->addSubview(panel.get());
    }
    void TearDown() override { msgSend(window, "setHidden:"_sel, true); }

    // Declared ahead of the views, so it is destroyed after them.
    SimulatedDevice device {{.root = SimulatedDevice::Root::None, .description = portraitPhone()}};
    RefPtr<UIWindow> window;
    RefPtr<UIView> panel;
};

TEST_F(FingerTest, TellsWhatItWouldTouchAndGoesDownAndUpOnce)
{
    EXPECT_EQ(sim::finger::screenSize(), CGSizeMake(320, 568));
    // The point lies 10 points inside the panel's top left corner at (20, 100). The chain starts
    // with the innermost view.
    auto chain = sim::finger::viewsAt({30, 110});
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].className, "UIView");
    EXPECT_EQ(chain[0].tag, 7);
    EXPECT_EQ(chain[0].frame, CGRectMake(20, 100, 200, 100));
    EXPECT_EQ(chain[1].className, "UIWindow");
    EXPECT_EQ(chain[1].onScreen, CGRectMake(0, 0, 320, 568));
    msgSend(window, "setHidden:"_sel, true);
    EXPECT_TRUE(sim::finger::viewsAt({30, 110}).empty()) << "no window shown";
    // The press below needs a window to land on, so the hidden one is shown again.
    msgSend(window, "makeKeyAndVisible"_sel);

    EXPECT_TRUE(sim::finger::down({30, 110}));
    EXPECT_TRUE(sim::finger::isDown());
    // A second press is refused while the finger is down, and the first one stays in force.
    EXPECT_FALSE(sim::finger::down({10, 10}));
    EXPECT_TRUE(sim::finger::move({170, 310}));
    EXPECT_EQ(sim::finger::location(), CGPointMake(170, 310));
    EXPECT_TRUE(sim::finger::up());
    EXPECT_FALSE(sim::finger::up());
    EXPECT_FALSE(sim::finger::isDown());
}

TEST_F(FingerTest, AViewIsTouchedWhereItCanBeReachedOrTheReasonIsGiven)
{
    // Only x 150 to 200 of this view lies within the 200-point-wide panel. On screen that is 170
    // to 220, with its middle at 195; the height runs from 100 to 200, with its middle at 150.
    auto inner = makeView(CGRectMake(150, 0, 100, 100));
    panel->addSubview(inner.get());
    auto reached = sim::gestures::reach(inner.get(), "the inner view");
    ASSERT_TRUE(reached.point);
    EXPECT_EQ(*reached.point, CGPointMake(195, 150)) << "the part inside the panel's bounds";

    // Hides the upper half of the visible part, y 100 to 150, so a reachable point must come from
    // the lower half.
    auto cover = makeView(CGRectMake(160, 100, 60, 50));
    window->addSubview(cover.get());
    reached = sim::gestures::reach(inner.get(), "the inner view");
    ASSERT_TRUE(reached.point);
    EXPECT_GE(reached.point->y, 150) << "below the cover";

    cover->setFrame(CGRectMake(0, 0, 320, 568));
    EXPECT_EQ(sim::gestures::reach(inner.get(), "the inner view").why,
        "the inner view is covered by UIView at (0 0; 320 568)");
    // Removed first, or the answer would still be that the view is covered. The new x of 250
    // starts 50 points beyond the panel's right edge.
    cover->removeFromSuperview();
    inner->setFrame(CGRectMake(250, 0, 100, 100));
    EXPECT_EQ(sim::gestures::reach(inner.get(), "the inner view").why, "the inner view is not on screen")
        << "outside the panel's bounds";
    panel->setUserInteractionEnabled(false);
    EXPECT_EQ(sim::gestures::reach(panel.get(), "the panel").why, "the panel takes no touches");
}

} // namespace
