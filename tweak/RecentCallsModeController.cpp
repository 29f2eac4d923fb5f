#include "RecentCallsModeController.h"

#include <foundation/DispatchQueue.h>
#include <foundation/NSBundle.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSLog.h>
#include <foundation/NSNotificationCenter.h>
#include <foundation/NSString.h>
#include <uikit/NSStringDrawing.h>
#include <uikit/UIApplication.h>
#include <uikit/UIColor.h>
#include <uikit/UIGeometry.h>
#include <uikit/UIScreen.h>
#include <uikit/UIView.h>
#include <uikit/UIViewAnimation.h>

#include <TLVelmoraSettings.h>
#include <TLVelmoraTableViewCell.h>
#include <TLVelmoraUtils.h>

#include <atomic>
#include <cstring>

#include "HistoryDeletion.h"
#include "RecentCallsList.h"

namespace velmora::recents {

RefPtr<NSObject> (*previousInitWithObserverFeed)(id, SEL, NSUInteger);
void (*previousModeLoadView)(id, SEL);
void (*previousViewDidLoad)(id, SEL);
void (*previousViewDidDisappear)(id, SEL, bool);
bool (*previousHasContent)(id, SEL);

namespace {

RefPtr<NSObject> tableOf(const NSObject* bulletinViewController)
{
    return msgSend<RefPtr<NSObject>>(bulletinViewController, "tableView"_sel);
}

RefPtr<NSObject> sectionHeaderOf(const NSObject* bulletinViewController)
{
    return msgSend<RefPtr<NSObject>>(
        tableOf(bulletinViewController), "headerViewForSection:"_sel, NSInteger(0));
}

void prepareTable(const NSObject* table)
{
    msgSend(table, "setScrollEnabled:"_sel, true);
    msgSend(table, "setAlwaysBounceVertical:"_sel, true);
    msgSend(table, "setSeparatorStyle:"_sel, NSInteger(1));
}

// Goes by the status bar; whatever is not one of the two portrait values, an unknown orientation
// included, counts as landscape.
bool isPortrait()
{
    NSInteger orientation = UIApplication::sharedApplication()->statusBarOrientation();
    return orientation == UIInterfaceOrientationPortrait
        || orientation == UIInterfaceOrientationPortraitUpsideDown;
}

RefPtr<NSObject> ancestor(RefPtr<NSObject> view, int generations)
{
    for (int i = 0; i < generations && view; ++i)
        view = msgSend<RefPtr<NSObject>>(view, "superview"_sel);
    return view;
}

} // namespace

bool isVelmoraEnabled()
{
    // Asked for every row the table lays out.
    return TLVelmoraSettings::borrowedSharedSettings(TLVelmoraSettings::classObject())->isVelmoraEnabled();
}

// Both halves matter: other modes' bulletin screens keep the platform's behaviour, and with the
// system off so does this one.
bool screenGuardHolds(const NSObject* bulletinViewController)
{
    return msgSend<bool>(bulletinViewController, "isVelmoraScreen"_sel) && isVelmoraEnabled();
}

RefPtr<NSObject> initWithObserverFeed(id self, SEL cmd, NSUInteger feed)
{
    // An initialiser may hand back another object than self, so everything after works on its
    // result.
    RefPtr<NSObject> controller = previousInitWithObserverFeed(self, cmd, feed);
    if (!controller)
        return nullptr;
    auto manager = msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(objc_getClass("CHManager"), "alloc"_sel), "init"_sel);
    msgSend(manager, "registerForNotifications"_sel);
    // Must be stored before loadRecentCallsData is sent below, which asks this manager for the
    // history.
    state().manager = manager;

    Class utils = TLVelmoraUtils::classObject();
    auto source = msgSend<RefPtr<NSString>>(utils, "localizedSource"_sel);
    auto title = msgSend<RefPtr<NSString>>(utils, "localizedLabel:table:key:"_sel, source,
        NSString::create("General"), NSString::create("CALL_HISTORY"));
    msgSend(controller, "setTitle:"_sel, title);
    if (!msgSend<RefPtr<NSObject>>(controller, "title"_sel)) {
        auto fallback = NSBundle::mainBundle()->localizedStringForKey(
            NSString::create("Velmora").get(), NSString::create("").get(), nullptr);
        msgSend(controller, "setTitle:"_sel, fallback);
    }
    msgSend(controller, "loadRecentCallsData"_sel);
    return controller;
}

namespace {

// What the screen observes in-process, in the order it starts.
struct Observed {
    const char* name;
    const char* selector;
};
constexpr Observed screenObservations[] = {
    {newCallReceivedNotification, "reloadTableViewData:"},
    {"kCallHistoryAddressBookChangedInternalNotification", "reloadTableViewData:"},
    {showActionSheetNotification, "showClearAllActionSheet:"},
};

} // namespace

void modeLoadView(id self, SEL cmd)
{
    previousModeLoadView(self, cmd);
    auto bulletins = msgSend<RefPtr<NSObject>>(self, "bulletinViewController"_sel);
    auto center = NSNotificationCenter::defaultCenter();
    for (auto [name, selector] : screenObservations)
        center->addObserver(
            bulletins.get(), sel_registerName(selector), NSString::create(name).get(), nullptr);
}

void (*previousModeDealloc)(id, SEL);
void modeDealloc(id self, SEL cmd)
{
    // The centre does not keep its observers: a screen freed while still
    // registered would be sent the next notification.
    auto bulletins = msgSend<RefPtr<NSObject>>(self, "bulletinViewController"_sel);
    auto center = NSNotificationCenter::defaultCenter();
    for (auto observed : screenObservations)
        center->removeObserver(bulletins.get(), NSString::create(observed.name).get(), nullptr);
    previousModeDealloc(self, cmd);
}

void loadRecentCallsData(id self, SEL)
{
    NSLog("-[<SBNotificationsVelmoraViewController: %p> loadRecentCallsData]", static_cast<void*>(self));
    auto history = msgSend<RefPtr<NSArray>>(state().manager, "recentCalls"_sel);
    loadLists(history.get());
}

void actionSheetClickedButtonAtIndex(id self, SEL, id sheet, NSInteger index)
{
    if (index == msgSend<NSInteger>(sheet, "cancelButtonIndex"_sel))
        return;
    auto& s = state();
    if (s.allCalls)
        s.allCalls->removeAllObjects();
    if (s.missedCalls)
        s.missedCalls->removeAllObjects();
    s.displayedCount = 0;
    auto bulletins = msgSend<RefPtr<NSObject>>(self, "bulletinViewController"_sel);
    msgSend(tableOf(bulletins.get()), "reloadData"_sel);
    msgSend(bulletins, "resetEditingMode"_sel);
    RefPtr<NSObject> manager = s.manager;
    deleteFromHistory(bulletins.get(), "clear the call history", [manager](RefPtr<NSError>* error) {
        bool cleared = msgSend<BOOL>(manager, "deleteAllCallsWithError:"_sel, error);
        if (cleared)
            msgSend(manager, "flush"_sel);
        return cleared;
    });
}

bool isVelmoraScreen(id self, SEL)
{
    auto delegate = msgSend<RefPtr<NSObject>>(self, "delegate"_sel);
    if (!delegate)
        return false;
    // Asked for every row the table lays out, always of the same delegate:
    // the class whose name matched is remembered (classes live as long as
    // the process).
    static std::atomic<Class> matched {nullptr};
    Class cls = object_getClass(delegate.get());
    if (cls == matched.load(std::memory_order_relaxed))
        return true;
    if (std::strcmp(class_getName(cls), modeControllerClassName))
        return false;
    matched.store(cls, std::memory_order_relaxed);
    return true;
}

void viewDidLoad(id self, SEL cmd)
{
    previousViewDidLoad(self, cmd);
    if (!msgSend<bool>(self, "isVelmoraScreen"_sel))
        return;
    // The appearance proxy styles segmented controls across the process, not just this screen's:
    // white titles in state 0, normal, and black in state 4, selected.
    auto appearance = msgSend<RefPtr<NSObject>>(objc_getClass("UISegmentedControl"), "appearance"_sel);
    auto attributes = [](RefPtr<UIColor> colour) {
        return NSDictionary::create({{RefPtr<NSObject>(NSForegroundColorAttributeName), colour}});
    };
    msgSend(appearance, "setTitleTextAttributes:forState:"_sel,
        attributes(UIColor::whiteColor(UIColor::classObject())), NSUInteger(0));
    msgSend(appearance, "setTitleTextAttributes:forState:"_sel,
        attributes(UIColor::blackColor(UIColor::classObject())), NSUInteger(4));
    auto table = tableOf(self);
    msgSend(table, "setTintColor:"_sel, UIColor::whiteColor(UIColor::classObject()));
    msgSend(table, "registerClass:forCellReuseIdentifier:"_sel, TLVelmoraTableViewCell::classObject(),
        NSString::create("CellIdentifier"));
    msgSend(table, "registerClass:forHeaderFooterViewReuseIdentifier:"_sel,
        objc_getClass("SBNotificationCenterHeaderView"), NSString::create("Header"));
    prepareTable(table.get());
}

void velmoraViewWillBeginAppearing(id self, SEL)
{
    if (!screenGuardHolds(self))
        return;
    auto view = msgSend<RefPtr<NSObject>>(self, "view"_sel);
    prepareTable(view.get());
    CGRect screen = UIScreen::mainScreen()->bounds();
    CGFloat extent = isPortrait() ? screen.size.height : screen.size.width;
    CGRect frame = msgSend<CGRect>(view, "frame"_sel);
    auto superview = msgSend<RefPtr<NSObject>>(view, "superview"_sel);
    bool inContainer = superview && msgSend<NSInteger>(superview, "tag"_sel) == VelmoraFavoritesContainerTag;
    auto reference = ancestor(view, inContainer ? 5 : 4);
    CGFloat referenceY = reference ? msgSend<CGRect>(reference, "frame"_sel).origin.y : 0;
    CGFloat height;
    if (referenceY > 20)
        height = frame.size.height - (referenceY - 20);
    else if (!inContainer && msgSend<bool>(TLVelmoraUtils::classObject(), "isIPadOrIPod"_sel))
        height = extent - 137.5;
    else
        height = extent - 94.5;
    frame.size.height = height;
    msgSend(view, "setFrame:"_sel, frame);
    msgSend(self, "refreshRecentCallsIfRequired"_sel);
}

void refreshRecentCallsIfRequired(id self, SEL)
{
    auto& s = state();
    // The count belongs to the list on show, but the comparison uses allCalls. An empty
    // missed-calls list therefore reloads each time, and so does a missing identifier on either
    // side.
    if (s.allCalls && s.displayedCount >= 1) {
        auto shown = dynamic_cast<CHRecentCall*>(s.allCalls->firstObject().get());
        auto history = msgSend<RefPtr<NSArray>>(s.manager, "recentCalls"_sel);
        auto newest = history ? history->objectAs<CHRecentCall>(0) : nullptr;
        auto shownId = shown ? shown->uniqueId() : nullptr;
        auto newestId = newest ? newest->uniqueId() : nullptr;
        if (shownId && newestId && shownId->utf8() == newestId->utf8())
            return;
    }
    msgSend(self, "reloadTableViewData:"_sel, nullptr);
}

void reloadTableViewData(id self, SEL, id)
{
    // The captured reference keeps the controller alive until the block runs; the caller must not
    // expect new rows on return. Inside, the lists are refilled before the table reloads against
    // them.
    RefPtr<NSObject> bulletins = self;
    dispatch_async(dispatch_get_main_queue(), [bulletins] {
        auto table = tableOf(bulletins.get());
        prepareTable(table.get());
        msgSend(msgSend<RefPtr<NSObject>>(bulletins, "delegate"_sel), "loadRecentCallsData"_sel);
        msgSend(table, "reloadData"_sel);
    });
}

void viewDidDisappear(id self, SEL cmd, bool animated)
{
    previousViewDidDisappear(self, cmd, animated);
    if (!msgSend<bool>(self, "isVelmoraScreen"_sel))
        return;
    msgSend(self, "resetEditingMode"_sel);
    RefPtr<NSObject> table = tableOf(self);
    UIViewAnimate(
        0.2, [table] { msgSend(table, "setContentInset:"_sel, UIEdgeInsets {}); }, [](bool) {});
}

bool hasContent(id self, SEL cmd)
{
    // Holds with an empty list too, when there is no call to show.
    if (screenGuardHolds(self))
        return true;
    return previousHasContent(self, cmd);
}

void segmentAction(id self, SEL, id control)
{
    auto& s = state();
    // The filter has to change first, as currentList goes by it: index 0 gives all calls, any
    // other the missed ones. Editing then ends before the table reloads with other rows.
    s.filterIndex = msgSend<NSInteger>(control, "selectedSegmentIndex"_sel);
    msgSend(self, "resetEditingMode"_sel);
    NSMutableArray* list = currentList();
    s.displayedCount = list ? NSInteger(list->count()) : 0;
    msgSend(tableOf(self), "reloadData"_sel);
}

void setTableEditingMode(id self, SEL, id cancelButton)
{
    bool editing = msgSend<bool>(self, "isEditing"_sel);
    msgSend(cancelButton, "setHidden:"_sel, editing);
    msgSend(self, "setEditing:animated:"_sel, !editing, true);
    // Asked again after the toggle: the header is reset only when editing has just ended.
    if (!msgSend<bool>(self, "isEditing"_sel))
        msgSend(sectionHeaderOf(self), "resetAnimated:"_sel, true);
}

void resetEditingMode(id self, SEL)
{
    if (!msgSend<bool>(self, "isEditing"_sel))
        return;
    msgSend(self, "setEditing:animated:"_sel, false, false);
    auto header = sectionHeaderOf(self);
    // No button is passed in here, so the view to hide is found in the header by its tag.
    msgSend(msgSend<RefPtr<NSObject>>(header, "viewWithTag:"_sel, NSInteger(4)), "setHidden:"_sel, true);
    msgSend(header, "resetAnimated:"_sel, true);
}

} // namespace velmora::recents
