#include "RecentCallsTable.h"

#include <callhistory/CHRecentCall.h>
#include <foundation/CallURL.h>
#include <foundation/DispatchQueue.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNotification.h>
#include <foundation/NSURL.h>
#include <runtime/WeakPtr.h>
#include <uikit/NSIndexPath.h>
#include <uikit/UIApplication.h>
#include <uikit/UIColor.h>
#include <uikit/UIFont.h>
#include <uikit/UIScreen.h>

#include <CHRecentCall+TLVelmora.h>
#include <TLVelmoraSettings.h>
#include <TLVelmoraUtils.h>

#include "HistoryDeletion.h"
#include "RecentCallsList.h"
#include "RecentCallsModeController.h"

namespace velmora::recents {

// The implementations that ran before these replacements. They are called without a null check, so
// each must be set before its replacement can be reached with the guard failing.
NSInteger (*previousNumberOfSections)(id, SEL, id);
NSInteger (*previousNumberOfRows)(id, SEL, id, NSInteger);
RefPtr<NSObject> (*previousCellForRow)(id, SEL, id, id);
double (*previousHeightForRow)(id, SEL, id, id);
void (*previousDidSelectRow)(id, SEL, id, id);
bool (*previousShouldHighlightRow)(id, SEL, id, id);
RefPtr<NSObject> (*previousViewForHeader)(id, SEL, id, NSInteger);
double (*previousHeightForHeader)(id, SEL, id, NSInteger);
bool (*previousCanEditRow)(id, SEL, id, id);
void (*previousCommitEditingStyle)(id, SEL, id, NSInteger, id);

namespace {

// `viewWithTag:` tests the receiver as well as its subviews, so the header's own tag must differ
// from the tags of the two controls looked up through it.
constexpr NSInteger headerTag = 4532;
constexpr NSInteger segmentedControlTag = 1;
constexpr NSInteger cancelButtonTag = 4;
constexpr double rowHeight = 56.0;
constexpr double headerHeight = 44.0;

NSInteger rowOf(const NSObject* indexPath)
{
    return msgSend<NSInteger>(indexPath, "row"_sel);
}

Class utils()
{
    return TLVelmoraUtils::classObject();
}

RefPtr<TLVelmoraSettings> settings()
{
    return TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject());
}

// Asks whether the device knows the idiom selector before sending it, so a system without it
// counts as not a pad. The value 1 is UIKit's pad idiom.
bool isPad()
{
    auto device = msgSend<RefPtr<NSObject>>(objc_getClass("UIDevice"), "currentDevice"_sel);
    SEL idiom = "userInterfaceIdiom"_sel;
    return respondsToSelector(device.get(), idiom) && msgSend<NSInteger>(device, idiom) == 1;
}

RefPtr<NSString> label(const char* key)
{
    return msgSend<RefPtr<NSString>>(utils(), "localizedLabel:"_sel, NSString::create(key));
}

RefPtr<NSObject> makeSegmentedControl(NSObject* target)
{
    auto items = NSArray::create({label("ALL_TOGGLE_TITLE"), label("MISSED_TOGGLE_TITLE")});
    auto control = msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(objc_getClass("UISegmentedControl"), "alloc"_sel), "initWithItems:"_sel,
        items);
    msgSend(control, "setBackgroundColor:"_sel, UIColor::clearColor(UIColor::classObject()));
    msgSend(control, "setSegmentedControlStyle:"_sel, NSInteger(2));
    // A newly built header starts on the filter already in force, so the control agrees with the
    // list being shown.
    msgSend(control, "setSelectedSegmentIndex:"_sel, state().filterIndex);
    CGRect screen = UIScreen::mainScreen()->bounds();
    NSInteger orientation = UIApplication::sharedApplication()->statusBarOrientation();
    // Picks the width by orientation, taking the screen bounds as portrait-based. With bounds of
    // 320 by 480, portrait uses 320 and gives x = (320 - 152) / 2 = 84, while landscape uses 480
    // and gives x = 164. Vertically, 7.5 + 29 + 7.5 fills the 44-point header.
    CGFloat width = (orientation == 1 || orientation == 2) ? screen.size.width : screen.size.height;
    msgSend(control, "setFrame:"_sel, CGRect {{(width - 152) * 0.5, 7.5}, {152, 29}});
    msgSend(control, "setEnabled:"_sel, true);
    msgSend(control, "setTag:"_sel, segmentedControlTag);
    msgSend(control, "setTintColor:"_sel, UIColor::create(1, 1, 1, 0.55));
    // 4096 is UIKit's value-changed event, so `segmentAction:` runs when the selected segment
    // changes.
    msgSend(
        control, "addTarget:action:forControlEvents:"_sel, target, "segmentAction:"_sel, NSUInteger(4096));
    return control;
}

RefPtr<NSObject> makeCancelButton(NSObject* target)
{
    auto button = msgSend<RefPtr<NSObject>>(objc_getClass("UIButton"), "buttonWithType:"_sel, NSInteger(0));
    msgSend(button, "setFrame:"_sel, CGRect {{10, 11}, {65, 22}});
    auto title
        = msgSend<RefPtr<NSString>>(utils(), "localizedLabelFromUIKit:"_sel, NSString::create("Cancel"));
    msgSend(button, "setTitle:forState:"_sel, title, NSUInteger(0));
    msgSend(
        button, "setTitleColor:forState:"_sel, UIColor::blackColor(UIColor::classObject()), NSUInteger(0));
    msgSend(button, "setTag:"_sel, cancelButtonTag);
    // Starts hidden; the clear-visible block in `registerHeaderBlocks` finds the button by its tag
    // and reveals it.
    msgSend(button, "setHidden:"_sel, true);
    auto layer = msgSend<RefPtr<NSObject>>(button, "layer"_sel);
    msgSend(layer, "setCornerRadius:"_sel, CGFloat(10));
    msgSend(layer, "setMasksToBounds:"_sel, true);
    msgSend(button, "setBackgroundColor:"_sel, UIColor::create(1, 1, 1, 0.25));
    msgSend(msgSend<RefPtr<NSObject>>(button, "titleLabel"_sel), "setFont:"_sel,
        UIFont::systemFontOfSize(UIFont::classObject(), 15));
    // 64 is UIKit's touch-up-inside event. A tap passes the button itself to
    // `setTableEditingMode:`, whereas the clear-visible block passes null to the same method.
    msgSend(
        button, "addTarget:action:forControlEvents:"_sel, target, "setTableEditingMode:"_sel, NSUInteger(64));
    return button;
}

// The header and the screen keep each other alive through the table, so the
// blocks that the header keeps refer to both weakly.
void registerHeaderBlocks(NSObject* header, NSObject* bulletins)
{
    using Block = std::function<void()>;
    WeakPtr<NSObject> weakHeader = header;
    WeakPtr<NSObject> weakBulletins = bulletins;
    Block clearAction = [weakHeader, weakBulletins] {
        auto header = weakHeader.get();
        auto bulletins = weakBulletins.get();
        // Either object may be gone by the time the block runs. The strong references taken here
        // keep both alive until it finishes.
        if (!header || !bulletins)
            return;
        // The clear button is read from the header's instance variable by name. If the class has
        // no such variable the anchor stays null, and the sheet is shown in the whole view instead
        // of from the button.
        Ivar ivar = class_getInstanceVariable(header->isa(), "_clearButton");
        RefPtr<NSObject> clearButton = ivar ? object_getIvar(header.get(), ivar) : nullptr;
        if (isPad())
            msgSend(bulletins, "showClearAllActionSheetForiPad:"_sel, clearButton);
        else
            msgSend(bulletins, "showClearAllActionSheet:"_sel, nullptr);
    };
    Block clearVisible = [weakHeader, weakBulletins] {
        auto header = weakHeader.get();
        if (!header)
            return;
        msgSend(
            msgSend<RefPtr<NSObject>>(header, "viewWithTag:"_sel, cancelButtonTag), "setHidden:"_sel, false);
        // Once the header has finished showing its clear button.
        dispatch_after(
            dispatch_time(DISPATCH_TIME_NOW, 10000000), dispatch_get_main_queue(), [weakBulletins] {
                if (auto bulletins = weakBulletins.get())
                    msgSend(bulletins, "setTableEditingMode:"_sel, nullptr);
            });
    };
    msgSend(header, "setTarget:forClearButtonAction:"_sel, bulletins, clearAction);
    msgSend(header, "setTarget:forClearButtonVisibleAction:"_sel, bulletins, clearVisible);
}

RefPtr<NSArray> indexPaths(const std::vector<RefPtr<NSObject>>& paths)
{
    return NSArray::create(NSArray::Objects(paths.begin(), paths.end()));
}

} // namespace

std::string callBackURLString(const CHRecentCall* record, bool faceTimeEnabled)
{
    auto callerId = record ? record->callerId() : nullptr;
    if (!callerId)
        return {};
    const char* scheme = "tel://";
    if (TLVelmora::isFaceTimeCall(record) && faceTimeEnabled)
        scheme = TLVelmora::isFaceTimeVideoCall(record) ? "facetime://" : "facetime-audio://";
    return foundation::callURLString(scheme, callerId->utf8());
}

// Only a pad needs an anchor, so the notification is read only there, from the "view" entry of its
// user info. On other devices it may be null, as it is when the header's clear block calls this.
// Both cases end in the same sheet method.
void showClearAllActionSheet(id self, SEL, id notification)
{
    RefPtr<NSObject> anchor;
    if (isPad()) {
        auto userInfo = msgSend<RefPtr<NSObject>>(notification, "userInfo"_sel);
        if (auto* info = dynamic_cast<NSDictionary*>(userInfo.get()))
            anchor = info->get("view");
    }
    msgSend(self, "showClearAllActionSheetForiPad:"_sel, anchor);
}

void showClearAllActionSheetForiPad(id self, SEL, id anchor)
{
    auto delegate = msgSend<RefPtr<NSObject>>(self, "delegate"_sel);
    auto cancel
        = msgSend<RefPtr<NSString>>(utils(), "localizedLabelFromUIKit:"_sel, NSString::create("Cancel"));
    // The screen's delegate, not the screen, receives the button clicks. The last null ends the
    // variable list of other button titles, so the sheet has just the destructive and cancel
    // buttons.
    auto sheet
        = msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(objc_getClass("UIActionSheet"), "alloc"_sel),
            "initWithTitle:delegate:cancelButtonTitle:destructiveButtonTitle:otherButtonTitles:"_sel, nullptr,
            delegate, cancel, label("CLEAR_ALL"), nullptr);
    auto view = msgSend<RefPtr<NSObject>>(self, "view"_sel);
    if (!anchor)
        msgSend(sheet, "showInView:"_sel, view);
    else
        msgSend(sheet, "showFromRect:inView:animated:"_sel, msgSend<CGRect>(anchor, "frame"_sel), view, true);
}

// A row stands for every call it counts: all of them leave the history, in
// one transaction, or none.
void deleteCall(id self, SEL, id record)
{
    auto* row = dynamic_cast<CHRecentCall*>(record);
    if (!row || !screenGuardHolds(self))
        return;
    RefPtr<NSArray> ids = uniqueIdsOfRow(row);
    std::string what = ids->count() == 1
        ? std::string("delete a call from the call history")
        : "delete the " + std::to_string(ids->count()) + " calls of a row from the call history";
    RefPtr<NSObject> manager = state().manager;
    deleteFromHistory(self, std::move(what), [manager, ids](RefPtr<NSError>* error) {
        return msgSend<BOOL>(manager, "deleteCallsWithUniqueIds:error:"_sel, ids, error);
    });
}

double tableHeaderViewHeight(id self, SEL)
{
    return screenGuardHolds(self) ? headerHeight : 0.0;
}

void accessoryButtonTapped(id self, SEL, id, id indexPath)
{
    msgSend(self, "showDetialsView:"_sel, recordAt(rowOf(indexPath)));
}

NSInteger numberOfSections(id self, SEL cmd, id table)
{
    if (!screenGuardHolds(self))
        return previousNumberOfSections(self, cmd, table);
    return 1;
}

NSInteger numberOfRows(id self, SEL cmd, id table, NSInteger section)
{
    if (!screenGuardHolds(self))
        return previousNumberOfRows(self, cmd, table, section);
    return state().displayedCount;
}

RefPtr<NSObject> cellForRow(id self, SEL cmd, id table, id indexPath)
{
    if (!screenGuardHolds(self))
        return previousCellForRow(self, cmd, table, indexPath);
    // No cell is created here, so a class or nib must already be registered with the table under
    // this identifier.
    auto cell = msgSend<RefPtr<NSObject>>(
        table, "dequeueReusableCellWithIdentifier:"_sel, NSString::create("CellIdentifier"));
    // 4 is UIKit's detail button, whose taps arrive at `accessoryButtonTapped`. The editing
    // accessory is set to none, so the button goes away while rows are being edited.
    msgSend(cell, "setAccessoryType:"_sel, NSInteger(4));
    msgSend(cell, "setEditingAccessoryType:"_sel, NSInteger(0));
    msgSend(cell, "setRecentCall:"_sel, recordAt(rowOf(indexPath)));
    msgSend(cell, "setSelectionStyle:"_sel, NSInteger(3));
    return cell;
}

double heightForRow(id self, SEL cmd, id table, id indexPath)
{
    if (!screenGuardHolds(self))
        return previousHeightForRow(self, cmd, table, indexPath);
    return rowHeight;
}

void didSelectRow(id self, SEL cmd, id table, id indexPath)
{
    if (!screenGuardHolds(self))
        return previousDidSelectRow(self, cmd, table, indexPath);
    msgSend(table, "deselectRowAtIndexPath:animated:"_sel, indexPath, true);
    NSInteger row = rowOf(indexPath);
    if (row >= state().displayedCount)
        return;
    CHRecentCall* record = recordAt(row);
    if (!(isVelmoraEnabled() && settings()->isVelmoraTapOnCall())) {
        msgSend(self, "showDetialsView:"_sel, record);
        return;
    }
    // No caller id, no call: a scheme alone opens nothing.
    std::string string = callBackURLString(record, msgSend<bool>(utils(), "isFaceTimeEnabled"_sel));
    if (string.empty())
        return;
    auto url
        = msgSend<RefPtr<NSObject>>(NSURL::classObject(), "URLWithString:"_sel, NSString::create(string));
    if (url)
        msgSend<bool>(UIApplication::sharedApplication(), "openURL:"_sel, url);
}

bool shouldHighlightRow(id self, SEL cmd, id table, id indexPath)
{
    if (!screenGuardHolds(self))
        return previousShouldHighlightRow(self, cmd, table, indexPath);
    NSInteger count = state().displayedCount;
    return rowOf(indexPath) < count && count > 0;
}

RefPtr<NSObject> viewForHeader(id self, SEL cmd, id table, NSInteger section)
{
    if (!screenGuardHolds(self))
        return previousViewForHeader(self, cmd, table, section);
    auto header = msgSend<RefPtr<NSObject>>(
        table, "dequeueReusableHeaderFooterViewWithIdentifier:"_sel, NSString::create("Header"));
    msgSend(header, "setTag:"_sel, headerTag);
    // Looked up before anything is added: a reused header already carries its controls, and adding
    // them again would stack duplicates.
    auto control = msgSend<RefPtr<NSObject>>(header, "viewWithTag:"_sel, segmentedControlTag);
    msgSend(header, "setHasClearButton:"_sel, true);
    // Done on every request, even for a reused header, so that its blocks refer to the current
    // screen.
    registerHeaderBlocks(header.get(), self);
    if (!control && header) {
        msgSend(header, "addSubview:"_sel, makeSegmentedControl(self));
        msgSend(header, "addSubview:"_sel, makeCancelButton(self));
    }
    return header;
}

double heightForHeader(id self, SEL cmd, id table, NSInteger section)
{
    if (!screenGuardHolds(self))
        return previousHeightForHeader(self, cmd, table, section);
    return msgSend<double>(self, "tableHeaderViewHeight"_sel);
}

bool canEditRow(id self, SEL cmd, id table, id indexPath)
{
    if (!screenGuardHolds(self))
        return previousCanEditRow(self, cmd, table, indexPath);
    return true;
}

void commitEditingStyle(id self, SEL cmd, id table, NSInteger style, id indexPath)
{
    if (!screenGuardHolds(self))
        return previousCommitEditingStyle(self, cmd, table, style, indexPath);
    auto& s = state();
    RefPtr<NSMutableArray> list = currentList();
    // The list not on show. A record can be in both, so removals are repeated here to keep a later
    // filter switch from bringing a deleted row back.
    RefPtr<NSMutableArray> other = s.filterIndex ? s.allCalls : s.missedCalls;
    NSInteger row = rowOf(indexPath);
    NSInteger section = msgSend<NSInteger>(indexPath, "section"_sel);
    // The negative test comes before the cast, since a negative row would turn into a huge
    // unsigned value. Leaving here changes neither the lists nor the table.
    if (!list || row < 0 || NSUInteger(row) >= list->count())
        return;
    // A strong reference is needed because the list's own is dropped on the next line, while the
    // record is still used to the end of the method.
    RefPtr<NSObject> deleted = list->objectAtIndex(row);
    list->removeObjectAtIndex(row);

    std::vector<RefPtr<NSObject>> merged;
    std::vector<RefPtr<NSObject>> reloaded;
    // After the removal, `row` indexes the record that followed the deleted one, so `row - 1` and
    // `row` are the new neighbours. Deleting the first or last row brings no two together, and the
    // block is skipped.
    if (row >= 1 && NSUInteger(row) < list->count()) {
        auto* above = dynamic_cast<CHRecentCall*>(list->objects()[row - 1].get());
        RefPtr<NSObject> below = list->objectAtIndex(row);
        if (above && recordsMatch(above, dynamic_cast<CHRecentCall*>(below.get()))) {
            RunOccurrences(above).merge(static_cast<CHRecentCall*>(below.get()));
            list->removeObjectAtIndex(row);
            // The table numbers deletions and reloads by the rows as they were before the update,
            // hence `row + 1`. For the list A, B, A2 where A matches A2, deleting row 1 leaves A,
            // A2; A2 is merged into A, old rows 1 and 2 are deleted, and row 0 is reloaded to show
            // the merged record.
            merged.push_back(NSIndexPath::create(row + 1, section));
            if (other)
                other->removeObject(below.get());
            reloaded.push_back(NSIndexPath::create(row - 1, section));
        }
    }
    // Must be set before `endUpdates`, when the table calls `numberOfRows` and expects the old
    // count less the deleted rows. In the example above that is 3 - 2 = 1; any mismatch raises an
    // exception.
    s.displayedCount = NSInteger(list->count());
    if (other)
        other->removeObject(deleted.get());

    msgSend(table, "beginUpdates"_sel);
    msgSend(table, "deleteRowsAtIndexPaths:withRowAnimation:"_sel,
        NSArray::create({RefPtr<NSObject>(indexPath)}), NSInteger(100));
    msgSend(table, "deleteRowsAtIndexPaths:withRowAnimation:"_sel, indexPaths(merged), NSInteger(5));
    if (!reloaded.empty())
        msgSend(table, "reloadRowsAtIndexPaths:withRowAnimation:"_sel, indexPaths(reloaded), NSInteger(5));
    msgSend(table, "endUpdates"_sel);
    // Only the record the user removed is sent. The one merged into its neighbour leaves the list
    // but is not deleted from the history.
    msgSend(self, "deleteCall:"_sel, deleted);
}

} // namespace velmora::recents
