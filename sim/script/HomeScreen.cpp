/*
 * Finds the home screen's live objects by walking from a class name through shared instances,
 * controllers and modes down to views. Each function starts the walk again and stores nothing, so
 * an answer holds for the moment of the call. A missing link gives nil, false, zero or an empty
 * list, and the later steps pass that on. Callers therefore cannot tell which link was missing,
 * except through the reason recentCallsTableInView writes.
 */
#include "HomeScreen.h"

#include <foundation/NSArray.h>
#include <foundation/NSString.h>
#include <runtime/MessageSend.h>

namespace sim::script {
namespace {

// A message the receiver may not understand (another system version, a
// stand-in not built yet) is not sent: the answer is nil, as for nil.
template <typename R = RefPtr<NSObject>> R ask(const NSObject* receiver, SEL selector)
{
    // The empty value depends on the type asked for: nil for a reference, false for BOOL, 0 for a
    // number. R must match what the method really returns.
    return respondsToSelector(receiver, selector) ? msgSend<R>(receiver, selector) : R();
}

} // namespace

RefPtr<NSObject> notificationCenterController()
{
    // Here the receiver of the message is the class object itself, as sharedInstance is a class
    // method.
    Class controllerClass = objc_getClass("SBNotificationCenterController");
    return controllerClass ? ask(controllerClass, "sharedInstance"_sel) : nullptr;
}

RefPtr<NSObject> notificationCenterViewController()
{
    return ask(notificationCenterController().get(), "viewController"_sel);
}

RefPtr<NSObject> modeController()
{
    auto viewController = notificationCenterViewController();
    if (!viewController)
        return nullptr;
    // The controller is read straight from the instance variable, looked up on the object's actual
    // class. If that class has no variable of this name, the result is nil.
    Ivar ivar = class_getInstanceVariable(viewController->isa(), "_modeController");
    return ivar ? RefPtr<NSObject>(object_getIvar(viewController.get(), ivar)) : nullptr;
}

std::vector<RefPtr<NSObject>> modes()
{
    // Anything but an array counts as no modes, so callers can loop over the result without a test
    // of their own.
    auto list = dynamicDowncast<NSArray>(ask(modeController().get(), "viewControllers"_sel));
    if (!list)
        return {};
    return {list->objects().begin(), list->objects().end()};
}

RefPtr<UISegmentedControl> modeSegments()
{
    auto controller = modeController();
    // Without a controller the variable stays null too, so the read below is not attempted on a
    // missing object.
    Ivar ivar = controller ? class_getInstanceVariable(controller->isa(), "_segmentedControl") : nullptr;
    return dynamicDowncast<UISegmentedControl>(
        RefPtr<NSObject>(ivar ? object_getIvar(controller.get(), ivar) : nullptr));
}

RefPtr<NSObject> shownMode()
{
    auto segments = modeSegments();
    auto list = modes();
    // -1 stands for a missing control and is also what UIKit reports when no segment is selected,
    // so both give no shown mode. The index is then used on the list of modes, which must be in
    // segment order.
    NSInteger index = segments ? segments->selectedSegmentIndex() : -1;
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}

bool isCenterVisible()
{
    return ask<BOOL>(notificationCenterController().get(), "isVisible"_sel);
}

std::string modeTitle(const NSObject* mode)
{
    auto title = dynamicDowncast<NSString>(ask(mode, "title"_sel));
    return title ? title->utf8() : std::string();
}

bool isRecentCallsMode(const NSObject* mode)
{
    // The names must be equal, so a subclass of the recent-calls mode does not count.
    return mode && std::string(class_getName(mode->isa())) == recentCallsModeClassName;
}

RefPtr<NSObject> recentCallsMode()
{
    for (auto& mode : modes()) {
        if (isRecentCallsMode(mode.get()))
            return mode;
    }
    return nullptr;
}

RefPtr<NSObject> recentCallsScreen()
{
    return ask(recentCallsMode().get(), "bulletinViewController"_sel);
}

RefPtr<UITableView> recentCallsTable()
{
    return dynamicDowncast<UITableView>(ask(recentCallsScreen().get(), "tableView"_sel));
}

RefPtr<UITableView> recentCallsTableInView(std::string& why)
{
    // The checks go from the outside in, so the reason names the first thing a person would have
    // to put right. When a table is found, the reason is left as it was.
    if (!isCenterVisible()) {
        why = "the Notification Center is not pulled down";
        return nullptr;
    }
    if (!isRecentCallsMode(shownMode().get())) {
        why = "the recent-calls mode is not selected";
        return nullptr;
    }
    auto table = recentCallsTable();
    if (!table)
        why = "the recent-calls mode shows no table";
    return table;
}

namespace {

RefPtr<UIView> recentCallsModeView()
{
    auto mode = recentCallsMode();
    // Asking a view controller for its view loads it when it is not loaded yet. Checking first
    // keeps a mere lookup from creating the view.
    if (!mode || !ask<BOOL>(mode.get(), "isViewLoaded"_sel))
        return nullptr;
    return dynamicDowncast<UIView>(ask(mode.get(), "view"_sel));
}

} // namespace

RefPtr<UIView> favoritesContainer()
{
    auto view = recentCallsModeView();
    auto container = view ? view->viewWithTag(favoritesContainerTag) : nullptr;
    // A tag search starts with the view it is sent to, so the mode's own view could come back if
    // it carried the tag. Only a view below it is accepted as the container.
    return container && container != view ? container : nullptr;
}

RefPtr<UIView> favoritesRow()
{
    auto view = recentCallsModeView();
    return view ? view->viewWithTag(favoritesRowTag) : nullptr;
}

bool isLocked()
{
    Class springBoard = objc_getClass("SpringBoard");
    auto application = springBoard ? ask(springBoard, "sharedApplication"_sel) : nullptr;
    // Without a SpringBoard class or application this answers false, the same as for an unlocked
    // device.
    return ask<BOOL>(application.get(), "isLocked"_sel);
}

RefPtr<NSObject> lockScreenManager()
{
    Class managerClass = objc_getClass("SBLockScreenManager");
    return managerClass ? ask(managerClass, "sharedInstance"_sel) : nullptr;
}

unsigned long unlockRequests()
{
    // Gives 0 when there is no manager or it does not know the message, so 0 alone does not prove
    // that a lock screen exists.
    return ask<NSUInteger>(lockScreenManager().get(), "_unlockRequests"_sel);
}

} // namespace sim::script
