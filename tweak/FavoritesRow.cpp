#include "FavoritesRow.h"

#include <runtime/MainThread.h>
#include <runtime/ProcessWide.h>

#include <foundation/NSArray.h>
#include <foundation/NSString.h>
#include <foundation/NSURL.h>
#include <uikit/UIApplication.h>
#include <uikit/UIColor.h>
#include <uikit/UIScreen.h>
#include <uikit/UIViewAnimation.h>

#include <TLVelmoraSettings.h>
#include <TLVelmoraUtils.h>

#include "RecentCallsModeController.h"

namespace velmora::people {

void (*previousLaunchURL)(id, SEL, id);
RefPtr<NSObject> (*previousRecentPeople)(id, SEL);
NSInteger (*previousNumberOfSections)(id, SEL);

namespace {

constexpr double rowHeight = 162;
constexpr double personWidth = 70;
constexpr NSTimeInterval parkingDuration = 0.25;

// The controller and its data source, for the process's life: the row does
// not keep its data source itself. Made once, whichever thread asks first.
constinit rt::ProcessWide<PeopleRow> s_sharedRow;

RefPtr<NSObject> makeByName(const char* className)
{
    Class cls = objc_getClass(className);
    return cls ? msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(cls, "alloc"_sel), "init"_sel) : nullptr;
}

NSUInteger countOf(const RefPtr<NSObject>& list)
{
    auto* array = dynamic_cast<NSArray*>(list.get());
    return array ? array->count() : 0;
}

TLVelmoraSettings* settings()
{
    return TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject()).get();
}

bool isIPadOrIPod()
{
    return msgSend<bool>(TLVelmoraUtils::classObject(), "isIPadOrIPod"_sel);
}

bool favoritesShown()
{
    return recents::isVelmoraEnabled() && settings()->isVelmoraFavoritesEnabled();
}

// A nil view reads as 0, which differs from containerTag, so a missing view is treated as one that
// is not the container.
NSInteger tagOf(const RefPtr<NSObject>& view)
{
    return view ? msgSend<NSInteger>(view, "tag"_sel) : 0;
}

RefPtr<NSObject> firstSubview(const RefPtr<NSObject>& view)
{
    auto subviews = msgSend<RefPtr<NSArray>>(view, "subviews"_sel);
    return subviews ? subviews->firstObject() : nullptr;
}

// The container itself when it is a table, else its table.
RefPtr<NSObject> tableIn(const RefPtr<NSObject>& container)
{
    Class tableClass = objc_getClass("UITableView");
    if (container && tableClass && msgSend<BOOL>(container, "isKindOfClass:"_sel, tableClass))
        return container;
    return msgSend<RefPtr<NSObject>>(container, "viewWithTag:"_sel, tableTag);
}

CGRect frameOf(const RefPtr<NSObject>& view)
{
    return view ? msgSend<CGRect>(view, "frame"_sel) : CGRect {};
}

void setOriginY(const RefPtr<NSObject>& view, CGFloat y)
{
    if (!view)
        return;
    CGRect frame = frameOf(view);
    frame.origin.y = y;
    msgSend(view, "setFrame:"_sel, frame);
}

// Expects the table as the mode view's first subview. Taking the table out before the container
// goes in leaves the container first when the table was the sole subview, and arrangePeopleRow
// looks for it there. The local reference keeps the table alive between its two parents.
void buildContainer(const RefPtr<NSObject>& modeView, const RefPtr<NSObject>& row)
{
    auto table = firstSubview(modeView);
    CGRect tableFrame = frameOf(table);
    auto container
        = msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(objc_getClass("UIView"), "alloc"_sel),
            "initWithFrame:"_sel, CGRect {{0, 0}, tableFrame.size});
    msgSend(container, "setBackgroundColor:"_sel, UIColor::clearColor(UIColor::classObject()));
    msgSend(container, "setClipsToBounds:"_sel, true);
    msgSend(container, "setTag:"_sel, containerTag);
    msgSend(container, "addSubview:"_sel, row);
    msgSend(table, "removeFromSuperview"_sel);
    tableFrame.origin.y = frameOf(row).size.height;
    msgSend(table, "setFrame:"_sel, tableFrame);
    msgSend(table, "setTag:"_sel, tableTag);
    msgSend(container, "addSubview:"_sel, table);
    msgSend(modeView, "addSubview:"_sel, container);
}

// Takes the bounds as those of the portrait screen: 320 by 568 is returned unchanged in both
// portrait orientations and as 568 by 320 in any other.
CGSize orientedScreenSize()
{
    CGSize screen = UIScreen::mainScreen()->bounds().size;
    NSInteger orientation
        = msgSend<NSInteger>(UIApplication::sharedApplication(), "statusBarOrientation"_sel);
    bool portrait = orientation == UIInterfaceOrientationPortrait
        || orientation == UIInterfaceOrientationPortraitUpsideDown;
    return portrait ? screen : CGSize {screen.height, screen.width};
}

} // namespace

PeopleRow makePeopleViewController()
{
    auto controller = makeByName(peopleViewControllerClassName);
    auto dataSource = makeByName(peopleDataSourceClassName);
    if (!controller || !dataSource)
        return {};
    msgSend(controller, "setActiveDataSource:"_sel, dataSource);
    msgSend(controller, "_configureDataSourceIfNecessaryAndPossible"_sel);
    msgSend(controller, "_configurePeopleScrollView"_sel);
    msgSend(controller, "_configureGestureRecognizers"_sel);

    auto row = msgSend<RefPtr<NSObject>>(controller, "view"_sel);
    NSUInteger people = countOf(msgSend<RefPtr<NSObject>>(dataSource, "favoritePeople"_sel))
        + countOf(msgSend<RefPtr<NSObject>>(dataSource, "recentPeople"_sel));
    float width = float(people * NSUInteger(personWidth)) + 10;
    msgSend(row, "setContentSize:"_sel, CGSize {width, rowHeight});

    Class legibility = objc_getClass("_UILegibilitySettings");
    auto settings = legibility
        ? msgSend<RefPtr<NSObject>>(legibility, "sharedInstanceForStyle:"_sel, NSInteger(1))
        : nullptr;
    msgSend(controller, "setLegibilitySettings:"_sel, settings);
    CGFloat screenWidth = UIScreen::mainScreen()->bounds().size.width;
    msgSend(row, "setFrame:"_sel, CGRect {{0, 0}, {screenWidth, rowHeight}});
    msgSend(row, "setTag:"_sel, rowTag);
    msgSend(controller, "switcherWillBePresented:"_sel, true);
    return {controller, dataSource};
}

RefPtr<NSObject> sharedPeopleViewController()
{
    return s_sharedRow.get([] { return makePeopleViewController(); }).controller;
}

RefPtr<NSObject> existingPeopleViewController()
{
    auto* row = s_sharedRow.existing();
    return row ? row->controller : nullptr;
}

double& rememberedPullOffset()
{
    static constinit rt::ProcessWide<double> offset;
    return offset.get();
}

void arrangePeopleRow(NSObject* modeController)
{
    rt::assertIsMainThread();
    if (isIPadOrIPod())
        return;
    auto modeView = msgSend<RefPtr<NSObject>>(modeController, "view"_sel);
    auto row = msgSend<RefPtr<NSObject>>(sharedPeopleViewController(), "view"_sel);
    if (!modeView || !row)
        return;
    auto first = firstSubview(modeView);
    if (favoritesShown()) {
        // The single row can sit in one superview at a time; when it has been taken out or moved
        // to another container, adding it here brings it back.
        if (tagOf(first) != containerTag)
            buildContainer(modeView, row);
        else if (msgSend<RefPtr<NSObject>>(row, "superview"_sel) != first)
            msgSend(first, "addSubview:"_sel, row);
        // buildContainer changes the subviews, so the first one is read again; a container that
        // did not end up first gets no further layout.
        first = firstSubview(modeView);
        if (tagOf(first) != containerTag)
            return;
        CGSize size = orientedScreenSize();
        setOriginY(tableIn(first), 0);
        CGRect container = frameOf(first);
        msgSend(first, "setFrame:"_sel, CGRect {container.origin, size});
        CGRect rowFrame = frameOf(row);
        msgSend(row, "setFrame:"_sel,
            CGRect {{rowFrame.origin.x, -rowFrame.size.height}, {size.width, rowFrame.size.height}});
        return;
    }
    // With favourites off the container and table stay and just the row leaves; switching them on
    // again finds the container's tag and puts the row back.
    if (tagOf(first) == containerTag) {
        msgSend(row, "removeFromSuperview"_sel);
        setOriginY(tableIn(first), 0);
    }
}

void launchURL(id self, SEL, id url)
{
    rt::assertIsMainThread();
    rememberedPullOffset() = 0;
    RefPtr<NSObject> controller = self;
    auto row = msgSend<RefPtr<NSObject>>(controller, "view"_sel);
    UIViewAnimate(
        parkingDuration,
        [row] {
            setOriginY(row, -frameOf(row).size.height);
            auto superview = msgSend<RefPtr<NSObject>>(row, "superview"_sel);
            if (tagOf(superview) == containerTag)
                setOriginY(tableIn(superview), 0);
        },
        [controller](bool) {
            msgSend(controller, "tappedExpandCollapseForItem:"_sel, static_cast<NSObject*>(nullptr));
        });

    auto* address = dynamic_cast<NSURL*>(url);
    if (!address)
        return;
    auto application = UIApplication::sharedApplication();
    bool isCall = msgSend<bool>(address, "canInitiatePhoneCall"_sel);
    bool locked
        = respondsToSelector(application.get(), "isLocked"_sel) && msgSend<bool>(application, "isLocked"_sel);
    Class uiController = objc_getClass("SBUIController");
    // A call opens at once even when locked. Any other URL on a locked device is handed over as a
    // string and not opened here; without SBUIController it goes straight to openURL:.
    if (!isCall && locked && uiController) {
        msgSend(msgSend<RefPtr<NSObject>>(uiController, "sharedInstance"_sel), "launchAppWithURLString:"_sel,
            static_cast<NSObject*>(address->absoluteString().get()));
        return;
    }
    msgSend<bool>(application, "openURL:"_sel, url);
}

RefPtr<NSObject> recentPeople(id, SEL)
{
    return nullptr;
}

NSInteger numberOfSections(id self, SEL)
{
    // An empty array is still an object and gives 1; nil alone gives 0.
    return msgSend<RefPtr<NSObject>>(self, "favoritePeople"_sel) ? 1 : 0;
}

namespace {

bool dragHandled(const NSObject* bulletins)
{
    return recents::screenGuardHolds(bulletins) && settings()->isVelmoraFavoritesEnabled() && !isIPadOrIPod();
}

RefPtr<NSObject> rowView()
{
    return msgSend<RefPtr<NSObject>>(sharedPeopleViewController(), "view"_sel);
}

} // namespace

void scrollViewDidScroll(id self, SEL, id table)
{
    if (!dragHandled(self) || !msgSend<bool>(table, "isDragging"_sel))
        return;
    RefPtr<NSObject> scrolled = table;
    auto row = rowView();
    if (!row)
        return;
    double offset = msgSend<CGPoint>(scrolled, "contentOffset"_sel).y;
    CGRect rowFrame = frameOf(row);
    double height = rowFrame.size.height;
    auto& remembered = rememberedPullOffset();
    // The offset is positive once the list is pushed up and negative while it is pulled down. The
    // remembered value can only rise during a drag, so this branch runs at a new furthest push and
    // a move back skips it.
    if (remembered < offset) {
        remembered = offset;
        if (rowFrame.origin.y >= height || rowFrame.origin.y == -height)
            return;
        // Continues from the shown position of -20: at offset 50 the row goes to -70 and the table
        // to 92. Past offset 142 the row would lie above -162, so neither is moved here.
        double y = -offset - 20;
        if (y >= -height) {
            setOriginY(row, y);
            setOriginY(scrolled, y + height);
            return;
        }
    }
    // With the table at the top its content alone slides, and the row is kept flush above it:
    // pulling to offset -100 puts the row at -62, its lower edge at 100.
    if (frameOf(scrolled).origin.y <= 0)
        setOriginY(row, -(height + offset));
}

void scrollViewDidEndDragging(id self, SEL, id table, bool)
{
    if (!dragHandled(self))
        return;
    RefPtr<NSObject> scrolled = table;
    auto row = rowView();
    if (!row)
        return;
    double offset = msgSend<CGPoint>(scrolled, "contentOffset"_sel).y;
    double height = frameOf(row).size.height;
    // For a height of 162 the limit is -132: released at -140 the row stays shown, at -100 it
    // parks.
    bool pulledFarEnough = offset <= 30 - height;
    UIViewAnimate(parkingDuration, [row, scrolled, pulledFarEnough] {
        if (pulledFarEnough) {
            setOriginY(row, -20);
            CGRect shown = frameOf(row);
            // The shown row spans -20 to 142 and the table starts at 132, overlapping the row's
            // last 10 points.
            setOriginY(scrolled, shown.size.height + shown.origin.y - 10);
        } else {
            setOriginY(row, -frameOf(row).size.height);
            setOriginY(scrolled, 0);
        }
    });
    rememberedPullOffset() = 0;
}

} // namespace velmora::people
