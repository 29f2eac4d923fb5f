#include <gtest/gtest.h>

#include <filesystem>

#include <runtime/MessageSend.h>

#include "Finger.h"
#include "Host.h"

// The simulator's finger on a booted home screen: what it would touch, from
// the touched view up to the window, and that it comes down and lifts once.

namespace {

namespace fs = std::filesystem;

TEST(FingerTest, TellsWhatItWouldTouchAndGoesDownAndUpOnce)
{
    fs::path root = fs::path(testing::TempDir()) / ("finger-" + std::to_string(getpid()));
    fs::remove_all(root);
    std::string error;
    {
        auto host = sim::Host::boot({sim::HostKind::SpringBoard, root, {}, true, 500000000.0}, &error);
        ASSERT_TRUE(host) << error;
        CGRect screen {{0, 0}, sim::finger::screenSize()};
        EXPECT_EQ(screen.size, CGSizeMake(375, 667)) << "the demo device's iPhone 6";
        EXPECT_TRUE(sim::finger::viewsAt({160, 300}).empty()) << "the home screen has no window of its own";

        msgSend(msgSend<RefPtr<NSObject>>(objc_getClass("SpringBoard"), "sharedApplication"_sel),
            "setLocked:"_sel, true);
        auto chain = sim::finger::viewsAt({160, 300});
        ASSERT_GE(chain.size(), 2u);
        EXPECT_EQ(chain.back().className, "UIWindow");
        EXPECT_EQ(chain.back().onScreen, screen);
        EXPECT_EQ(chain.front().onScreen, screen) << "the lock screen's dimming view";

        EXPECT_TRUE(sim::finger::down({160, 300}));
        EXPECT_TRUE(sim::finger::isDown());
        EXPECT_FALSE(sim::finger::down({10, 10}));
        EXPECT_TRUE(sim::finger::move({170, 310}));
        EXPECT_EQ(sim::finger::location(), CGPointMake(170, 310));
        EXPECT_TRUE(sim::finger::up());
        EXPECT_FALSE(sim::finger::up());
        EXPECT_FALSE(sim::finger::isDown());
    }
    fs::remove_all(root);
}

} // namespace
