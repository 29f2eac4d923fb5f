/*
 * Draws the plug-in's views and the simulated screen to PNG files, each with a text dump of the
 * view tree. The plug-in's classes are looked up by name, so a process without them gets a
 * Rendering that says why instead of a picture. Rows, list and call details build their views from
 * scratch and end in finish. The whole-screen functions go through withScreen, which borrows the
 * application's live windows and takes them out of its view again before returning.
 */
#include "Rendering.h"

#include <foundation/NSArray.h>
#include <foundation/NSString.h>

#include <foundation/NSDate.h>
#include <foundation/NSDateFormatter.h>
#include <runtime/ProcessWide.h>

#include <Inspection.h>

#include <algorithm>
#include <uikit/UIApplication.h>
#include <uikit/UIColor.h>
#include <uikit/UIFont.h>
#include <uikit/UILabel.h>
#include <uikit/UIScreen.h>
#include <uikit/UITableView.h>
#include <uikit/UIView.h>
#include <uikit/UIViewRendering.h>
#include <uikit/UIWindow.h>
#include <utility>
#include <vector>

namespace sim {
namespace {

// The Notification Center's rows are white on its dark backdrop.
constexpr CGFloat rowHeight = 56;

// Null when the class is not loaded. The arguments reach the message with the types deduced here,
// so callers spell them out: a plain 0 would go as an int where the method takes an NSInteger.
RefPtr<NSObject> instanceOf(const char* className, SEL initializer, auto... arguments)
{
    Class cls = objc_getClass(className);
    if (!cls)
        return nullptr;
    return msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(cls, "alloc"_sel), initializer, arguments...);
}

// Null when the answer is not an array, so callers test for that as well as for an empty history.
RefPtr<NSArray> recentCalls()
{
    auto manager = instanceOf("CHManager", "init"_sel);
    return dynamicDowncast<NSArray>(msgSend<RefPtr<NSObject>>(manager, "recentCalls"_sel));
}

CGFloat screenWidth()
{
    return UIScreen::mainScreen()->bounds().size.width;
}

// The dump doubles as the error text when the file cannot be written.
Rendering finish(UIView* view, const std::string& pngPath)
{
    Rendering rendering;
    std::string reason;
    rendering.written = UIViewWritePNG(view, pngPath, 0, &reason);
    rendering.dump = rendering.written ? view->recursiveDescription()->utf8()
                                       : "cannot write " + pngPath + ": " + reason;
    return rendering;
}

} // namespace

// Stacks cells by hand, without a table. A maximumRows of zero means no limit.
Rendering renderHistoryRows(const std::string& pngPath, size_t maximumRows)
{
    if (!objc_getClass("TLVelmoraTableViewCell"))
        return {false, "the plug-in is not loaded: no row cell to draw with"};
    auto calls = recentCalls();
    if (!calls || !calls->count())
        return {false, "the device's call history is empty"};
    // With 12 calls, a maximum of 5 draws 5 rows in a list 280 points high (5 times 56); a maximum
    // of 0 draws 12.
    size_t count = maximumRows ? std::min<size_t>(maximumRows, calls->count()) : calls->count();
    CGFloat width = screenWidth();
    auto list = makeView(CGRectMake(0, 0, width, rowHeight * count));
    list->setBackgroundColor(UIColor::create(0.11, 0.11, 0.13, 1).get());
    CGFloat y = 0;
    for (size_t i = 0; i < count; ++i) {
        auto call = calls->objectAtIndex(i);
        auto cell = instanceOf("TLVelmoraTableViewCell", "initWithStyle:reuseIdentifier:"_sel, NSInteger(0),
            NSString::create("CellIdentifier").get());
        msgSend(cell, "setFrame:"_sel, CGRectMake(0, y, width, rowHeight));
        msgSend(cell, "setAccessoryType:"_sel, NSInteger(4));
        msgSend(cell, "setRecentCall:"_sel, call.get());
        list->addSubview(cell.get());
        y += rowHeight;
    }
    return finish(list.get(), pngPath);
}

// Lets the plug-in's own mode fill its table, then cuts the picture to the height the rows need.
Rendering renderRecentCallsList(const std::string& pngPath)
{
    Class modeClass = objc_getClass(VELMORA_MODE_CLASS_NAME);
    if (!modeClass)
        return {false, "the plug-in is not loaded: no recent-calls mode"};
    auto mode = msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(modeClass, "alloc"_sel), "initWithObserverFeed:"_sel, NSUInteger(2));
    auto bulletins = msgSend<RefPtr<NSObject>>(mode, "bulletinViewController"_sel);
    // Asked for its effect, not its result: the first request loads the mode's view, and this
    // comes before the table is read.
    msgSend<RefPtr<NSObject>>(mode, "view"_sel);
    auto table = dynamicDowncast<UITableView>(msgSend<RefPtr<NSObject>>(bulletins, "tableView"_sel));
    if (!table)
        return {false, "the recent-calls mode has no table"};
    CGRect screen = UIScreen::mainScreen()->bounds();
    // Laid out at full screen size first, so that the header and row count can be measured before
    // the height is chosen.
    table->setFrame(CGRectMake(0, 0, screen.size.width, screen.size.height));
    table->reloadData();
    table->layoutIfNeeded();
    NSInteger rows = table->numberOfSections() ? table->numberOfRowsInSection(0) : 0;
    // A 30-point header and 3 rows give 30 + 3 * 56 = 198. A long list stops at the screen's
    // height, and the view made next is at least one row high, so that an empty list still has
    // something to draw.
    CGFloat height
        = std::min(screen.size.height, table->rectForHeaderInSection(0).size.height + rowHeight * rows);
    auto screenView = makeView(CGRectMake(0, 0, screen.size.width, std::max<CGFloat>(height, rowHeight)));
    screenView->setBackgroundColor(UIColor::create(0.11, 0.11, 0.13, 1).get());
    table->setFrame(screenView->bounds());
    screenView->addSubview(table.get());
    // The frame has changed since the first layout, so the cells are placed again.
    table->layoutIfNeeded();
    return finish(screenView.get(), pngPath);
}

namespace {

RefPtr<UILabel> statusBarLabel(CGRect frame, const std::string& text, NSInteger alignment)
{
    auto label = makeView<UILabel>(frame);
    msgSend(label, "setText:"_sel, NSString::create(text).get());
    msgSend(label, "setFont:"_sel, UIFont::boldSystemFont(12).get());
    msgSend(label, "setTextColor:"_sel, UIColor::whiteColor(nullptr).get());
    msgSend(label, "setBackgroundColor:"_sel, UIColor::clearColor(nullptr).get());
    msgSend(label, "setTextAlignment:"_sel, alignment);
    // Its background is clear, so it must not claim to cover what lies beneath it.
    label->setOpaque(false);
    return label;
}

// One for the process: a served page draws the bar in every frame. Without a
// locale or zone of its own it follows the device's at each use.
NSDateFormatter& statusBarFormatter()
{
    static constinit rt::ProcessWide<RefPtr<NSDateFormatter>> formatter;
    return *formatter.get([] {
        RefPtr<NSDateFormatter> made = NSDateFormatter::create();
        // No date style: the bar shows the time alone.
        made->setDateStyle(NSDateFormatterNoStyle);
        made->setTimeStyle(NSDateFormatterShortStyle);
        return made;
    });
}

// On the lock screen the time is shown large below it, not in the bar.
RefPtr<UIView> makeStatusBar(CGFloat width, bool locked)
{
    auto bar = makeView(CGRectMake(0, 0, width, 20));
    bar->setBackgroundColor(UIColor::create(0, 0, 0, 0.35).get());
    bar->setOpaque(false);
    // Null on the lock screen, which leaves the centre label empty below.
    auto time = locked ? nullptr : statusBarFormatter().stringFromDate(NSDate::date().get());
    bar->addSubview(statusBarLabel(CGRectMake(6, 0, 90, 20), "Velmora", NSTextAlignmentLeft).get());
    // As wide as the bar, so the time is centred on the screen and not between the two side
    // labels.
    bar->addSubview(
        statusBarLabel(CGRectMake(0, 0, width, 20), time ? time->utf8() : "", NSTextAlignmentCenter).get());
    // Ends 6 points from the right edge, matching the left label's margin: at a width of 320 it
    // runs from 224 to 314.
    bar->addSubview(statusBarLabel(CGRectMake(width - 96, 0, 90, 20), "100%", NSTextAlignmentRight).get());
    return bar;
}

// Null when the process has no such class; withScreen then takes the device as unlocked.
RefPtr<NSObject> sharedOf(const char* className, SEL accessor)
{
    Class cls = objc_getClass(className);
    return cls ? msgSend<RefPtr<NSObject>>(cls, accessor) : nullptr;
}

// Builds the whole screen and hands it to the caller; the windows shown are
// lent to it for that time.
template <typename Use> auto withScreen(Use use)
{
    CGRect screen = UIScreenBoundsForStatusBarOrientation();
    auto root = makeView(screen);
    // The wallpaper.
    root->setBackgroundColor(UIColor::create(0.13, 0.25, 0.33, 1).get());
    auto springBoard = sharedOf("SpringBoard", "sharedApplication"_sel);
    bool locked = springBoard && msgSend<bool>(springBoard, "isLocked"_sel);
    // The windows shown, bottom to top: the lock screen while the device is
    // locked, the Notification Center while it is shown (over the lock screen
    // when pulled there), the passcode entry while an application asks for it.
    auto windows = UIApplication::sharedApplication()->shownWindows();
    // Added in the order given, so later windows cover earlier ones.
    for (auto& window : windows)
        root->addSubview(window.get());
    // Added last, to lie over the windows.
    root->addSubview(makeStatusBar(screen.size.width, locked).get());
    // The result is held by value while the windows are put back. The root view ends with this
    // function, so use must not keep a plain pointer to it.
    auto result = use(root.get());
    for (auto& window : windows)
        window->removeFromSuperview();
    return result;
}

} // namespace

Rendering renderScreen(const std::string& pngPath)
{
    return withScreen([&](UIView* root) { return finish(root, pngPath); });
}

// The view is lent for the length of the call.
void useScreen(const std::function<void(UIView* screen)>& use)
{
    withScreen([&](UIView* root) {
        use(root);
        // withScreen stores what its callback returns, so there has to be a value; it is ignored.
        return 0;
    });
}

std::string describeScreen()
{
    // Nothing is drawn here, so the layout is asked for explicitly before the frames are
    // described.
    return withScreen([](UIView* root) {
        root->layoutIfNeeded();
        return root->recursiveDescription()->utf8();
    });
}

// The index counts from zero in the order of the call history: with 3 calls, 0 to 2 are valid.
Rendering renderCallDetails(size_t recordIndex, const std::string& pngPath)
{
    if (!objc_getClass("TLVelmoraPersonPhoneHeaderView"))
        return {false, "the plug-in is not loaded: no call-details header to draw"};
    auto calls = recentCalls();
    if (!calls || recordIndex >= calls->count())
        return {false, "the call history has no record " + std::to_string(recordIndex)};
    auto header = dynamicDowncast<UIView>(
        instanceOf("TLVelmoraPersonPhoneHeaderView", "initWithFrame:"_sel, CGRectZero));
    msgSend(header, "setCall:"_sel, calls->objectAtIndex(recordIndex).get());
    // Measured after the call is set, so that the header can size itself for that call's contents;
    // it was made with an empty frame.
    CGSize size = msgSend<CGSize>(header, "sizeThatFits:"_sel, CGSizeMake(screenWidth(), 0));
    header->setFrame(CGRectMake(0, 0, size.width, size.height));
    // A contact card is white.
    header->setBackgroundColor(UIColor::create(1, 1, 1, 1).get());
    return finish(header.get(), pngPath);
}

} // namespace sim
