// The Settings app's window, which shows the open pane: it is the process's,
// so a process started after another shows its pane at its own screen's size
// and the last one's pane is gone with it.

#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"

#include <runtime/ClassBuilder.h>
#include <runtime/MessageSend.h>
#include <uikit/UIApplication.h>
#include <uikit/UIViewController.h>
#include <uikit/UIWindow.h>

#include <vector>

#include "PreferencesApp.h"

namespace {

TEST(PaneWindowTest, EachProcessShowsThePaneInAWindowOfItsOwnScreen)
{
    WeakPtr<UIView> earlier;
    for (CGSize screen : {CGSizeMake(320, 568), CGSizeMake(375, 667)}) {
        auto description = portraitPhone();
        description.screenWidth = screen.width;
        description.screenHeight = screen.height;
        SimulatedDevice device {{.root = SimulatedDevice::Root::None, .description = description}};
        EXPECT_FALSE(earlier.get()) << "the last process's pane ended with it";
        auto pane = make<UIViewController>();
        sim::showPane(pane.get());
        auto view = pane->view();
        EXPECT_EQ(view->frame(), CGRectMake(0, 0, screen.width, screen.height));
        ASSERT_TRUE(view->window());
        auto shown = UIApplication::sharedApplication()->shownWindows();
        EXPECT_EQ(shown, std::vector {view->window()});
        earlier = view;
    }
}

} // namespace
