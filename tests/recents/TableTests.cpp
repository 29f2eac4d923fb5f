// The recent-calls screen driven as the user drives it: the All/Missed
// control, the header's clear button and Cancel, the clear-all sheet,
// deleting rows, tapping rows, and the platform's behaviour while the system
// is off.

#include "RecentCallsFixture.h"

#include <foundation/NSDictionary.h>
#include <foundation/NSNotificationCenter.h>
#include <foundation/NSURL.h>
#include <runtime/MainThread.h>
#include <springboard/SBNotificationCenterHeaderView.h>
#include <springboard/SBNotificationsModeViewController.h>
#include <substrate/Substrate.h>
#include <uikit/UIActionSheet.h>
#include <uikit/UIButton.h>
#include <uikit/UISegmentedControl.h>
#include <uikit/UIViewController.h>

#include <atomic>
#include <optional>

#include "RecentCallsTable.h"
#include "support/ChildProcess.h"

namespace {

using callhistory::CallDirection;
using namespace std::chrono_literals;

// Drives the recent-calls screen by simulated touches and checks the rows, the header, the sheet,
// the opened URLs and the stored history after each step. Two hooks sit in the real call paths:
// one notes whose details are shown, the other counts deletions by thread, and both pass the call
// on. Their records are static, so they must be reset between tests and between table cases. Lists
// change at once while the store is written in the background, so many checks come in pairs,
// before and after the run loop is drained.
std::vector<std::string> s_detailsShown;
// Filled in when the hook is installed and needed by the replacement below, which calls through
// it.
void (*s_previousShowDetails)(id, SEL, id);
// Notes the caller first and then calls the previous implementation, so the details card still
// opens and covers the list as it does in use.
void recordDetails(id self, SEL cmd, id record)
{
    s_detailsShown.push_back(static_cast<CHRecentCall*>(record)->callerId()->utf8());
    s_previousShowDetails(self, cmd, record);
}

// Atomic because the deletion is sent from a background queue while the test reads the counters on
// the main thread.
std::atomic<int> s_deletionsOffMain {0};
std::atomic<int> s_deletionsOnMain {0};
BOOL (*s_previousDeleteCalls)(id, SEL, id, RefPtr<NSError>*);
// Counts the attempt before its outcome is known, then hands back the previous implementation's
// result and error unchanged, so calls are really deleted.
BOOL countDeletion(id self, SEL cmd, id ids, RefPtr<NSError>* error)
{
    (rt::isMainThread() ? s_deletionsOnMain : s_deletionsOffMain)++;
    return s_previousDeleteCalls(self, cmd, ids, error);
}

class RecentCallsTableTest : public RecentCallsTest {
protected:
    void SetUp() override
    {
        // The hooks last for the whole process. Installing them a second time would store the
        // replacement as its own predecessor, and the first call through it would recurse without
        // end.
        static std::once_flag hooked;
        std::call_once(hooked, [] {
            MSHookMessageEx(objc_getClass("SBBulletinViewController"), sel_registerName("showDetialsView:"),
                &recordDetails, &s_previousShowDetails);
            MSHookMessageEx(CHManager::classObject(), sel_registerName("deleteCallsWithUniqueIds:error:"),
                &countDeletion, &s_previousDeleteCalls);
        });
        resetCounts();
    }

    // Separate from SetUp because a test that runs through a table of cases needs clean counts in
    // every pass.
    static void resetCounts()
    {
        s_detailsShown.clear();
        s_deletionsOffMain = 0;
        s_deletionsOnMain = 0;
    }

    // Looked up in the current header at each call, by tag 1 for this control and tag 4 for
    // Cancel, so a test does not hold on to a header that the table has since replaced.
    RefPtr<UISegmentedControl> allMissed() const
    {
        return msgSend<RefPtr<UISegmentedControl>>(screen.sectionHeader(), "viewWithTag:"_sel, NSInteger(1));
    }
    RefPtr<UIButton> cancelButton() const
    {
        return msgSend<RefPtr<UIButton>>(screen.sectionHeader(), "viewWithTag:"_sel, NSInteger(4));
    }
    RefPtr<UIButton> clearButton() const
    {
        return static_cast<SBNotificationCenterHeaderView*>(screen.sectionHeader().get())->clearButton();
    }
    // The first press shows "Clear" and, a moment later, the delete controls.
    void startEditing()
    {

        EXPECT_TRUE(touches::tap(clearButton().get()));
        // Without this step the table would not be editing yet: the button changes at once, but
        // editing starts from a timer.
        RunLoop::main().advanceClock(10ms);
    }
    // Answers nothing both when no sheet is up and when there are several, so a leftover sheet
    // fails the caller's check instead of being mistaken for the new one. The value is an optional
    // around a pointer, hence the double dereference in the tests.
    static std::optional<RefPtr<UIActionSheet>> shownSheet()
    {
        auto sheets = UIActionSheet::visibleSheets();
        if (sheets.size() != 1)
            return std::nullopt;
        return sheets.front();
    }
};

TEST_F(RecentCallsTableTest, TheHeaderCarriesAllMissedAndAHiddenCancelButton)
{
    addHistory({{"100", CallDirection::Missed}});
    screen.show();
    auto header = screen.sectionHeader();
    ASSERT_TRUE(header);
    // The tag marks the recent-calls header; the test with the system off expects a header without
    // it.
    EXPECT_EQ(msgSend<NSInteger>(header, "tag"_sel), 4532);
    auto control = allMissed();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->numberOfSegments(), 2u);
    EXPECT_EQ(control->titleForSegmentAtIndex(0)->utf8(), "All");
    EXPECT_EQ(control->titleForSegmentAtIndex(1)->utf8(), "Missed");
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    // The control is centred in a header 320 points wide and 44 high: (320 - 152) / 2 is 84 and
    // (44 - 29) / 2 is 7.5.
    EXPECT_EQ(control->frame(), CGRectMake(84, 7.5, 152, 29));
    ASSERT_TRUE(cancelButton());
    EXPECT_TRUE(cancelButton()->isHidden());
    EXPECT_TRUE(clearButton());
}

TEST_F(RecentCallsTableTest, ClearShowsCancelAndDeleteControlsAndCancelPutsBothBack)
{
    addHistory({{"100", CallDirection::Missed}, {"200", CallDirection::Incoming}});
    screen.show();
    EXPECT_TRUE(touches::tap(clearButton().get()));
    auto header = static_cast<SBNotificationCenterHeaderView*>(screen.sectionHeader().get());
    EXPECT_EQ(header->clearButtonState(), SBNotificationCenterHeaderView::ClearButtonShowingClear);
    EXPECT_FALSE(cancelButton()->isHidden());
    EXPECT_FALSE(screen.table->isEditing()) << "editing follows once the clear button has come into view";
    RunLoop::main().advanceClock(10ms);
    EXPECT_TRUE(screen.table->isEditing());

    // Cancel takes effect at once, so the clock is not advanced before the checks that follow.
    EXPECT_TRUE(touches::tap(cancelButton().get()));
    EXPECT_FALSE(screen.table->isEditing());
    EXPECT_TRUE(cancelButton()->isHidden());
    EXPECT_EQ(header->clearButtonState(), SBNotificationCenterHeaderView::ClearButtonAtRest);
}

TEST_F(RecentCallsTableTest, MissedShowsTheMissedListAndEndsEditing)
{
    addHistory(
        {{"100", CallDirection::Missed}, {"200", CallDirection::Incoming}, {"300", CallDirection::Missed}});
    screen.show();
    startEditing();
    EXPECT_TRUE(touches::tapSegment(allMissed().get(), 1));
    EXPECT_FALSE(screen.table->isEditing());
    EXPECT_TRUE(cancelButton()->isHidden());
    // The history has three calls, but the one from 200 was answered. The Missed list is therefore
    // 100 and 300, and its row 1 is the third call.
    ASSERT_EQ(screen.table->numberOfRowsInSection(0), 2);
    auto cell = screen.table->cellForRowAtIndexPath(NSIndexPath::create(1, 0).get());
    EXPECT_EQ(msgSend<RefPtr<CHRecentCall>>(cell, "recentCall"_sel)->callerId()->utf8(), "300");
    EXPECT_TRUE(touches::tapSegment(allMissed().get(), 0));
    EXPECT_EQ(screen.table->numberOfRowsInSection(0), 3);
}

TEST_F(RecentCallsTableTest, TheClearAllSheetCancelledLeavesEverythingAndConfirmedEmptiesAll)
{
    auto ids = addHistory({{"100", CallDirection::Missed}, {"200", CallDirection::Incoming}});
    screen.show();
    startEditing();
    EXPECT_TRUE(touches::tap(clearButton().get()));
    auto sheet = shownSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ((*sheet)->shownInView(), screen.table) << "on a phone the sheet is shown in the list's view";
    EXPECT_FALSE((*sheet)->anchorRect());
    EXPECT_EQ((*sheet)->buttonTitleAtIndex((*sheet)->destructiveButtonIndex())->utf8(), "Clear All Recents");
    EXPECT_EQ((*sheet)->buttonTitleAtIndex((*sheet)->cancelButtonIndex())->utf8(), "Cancel");
    EXPECT_TRUE(touches::tapSheetButton(sheet->get(), (*sheet)->cancelButtonIndex()));
    // The sheet counts as visible until its animation ends, so the clock has to pass it before the
    // next check.
    RunLoop::main().advanceClock(1s); // the sheet slides away
    EXPECT_TRUE(UIActionSheet::visibleSheets().empty());
    EXPECT_EQ(historyIds(), ids);
    EXPECT_EQ(allRows(), (std::vector<std::string> {"100:1", "200:1"}));
    EXPECT_EQ(screen.table->numberOfRowsInSection(0), 2);

    // Cancelling the sheet leaves the table in editing mode, so a single press brings the sheet up
    // again without another startEditing.
    EXPECT_TRUE(touches::tap(clearButton().get()));
    sheet = shownSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(touches::tapSheetButton(sheet->get(), (*sheet)->destructiveButtonIndex()));
    // Checked before the run loop turns: both lists are emptied at once and do not wait for the
    // store.
    EXPECT_TRUE(allRows().empty());
    EXPECT_TRUE(missedRows().empty());
    EXPECT_EQ(screen.table->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(screen.table->isEditing());
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(historyIds().empty()) << "the history is emptied in the background";
    // Checked again after the background work, to show that its completion does not bring rows
    // back.
    EXPECT_TRUE(allRows().empty());
}

TEST_F(RecentCallsTableTest, OnAPadTheClearAllSheetPointsAtTheClearButton)
{
    // Starts from the current device and changes just what makes it a pad. It is set before the
    // screen is shown, so the screen is built on a pad.
    auto description = device::current();
    description.model = "iPad4,1";
    description.deviceClass = "iPad";
    description.screenWidth = 768;
    description.screenHeight = 1024;
    device.environment().setDevice(description);
    addHistory({{"100", CallDirection::Missed}});
    screen.show();
    startEditing();
    EXPECT_TRUE(touches::tap(clearButton().get()));
    auto sheet = shownSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ((*sheet)->shownInView(), screen.table);
    // On a phone the sheet has no anchor; here it must have one, and it must be the clear button's
    // frame.
    ASSERT_TRUE((*sheet)->anchorRect());
    EXPECT_EQ(*(*sheet)->anchorRect(), clearButton()->frame());
    EXPECT_TRUE(touches::tapSheetButton(sheet->get(), (*sheet)->cancelButtonIndex()));
    // The first sheet has to be gone before the notification is posted, because shownSheet accepts
    // exactly one visible sheet.
    RunLoop::main().advanceClock(1s);

    // The same sheet when the Notification Center's header asks for it.
    auto userInfo = NSDictionary::create({{NSString::create("view"), RefPtr<NSObject>(clearButton())}});
    // The view to point at travels in the notification's user info under "view"; here it is the
    // same clear button, so the same frame is expected.
    NSNotificationCenter::defaultCenter()->postNotificationName(
        NSString::create("com.tovrel.VelmoraShowActionSheetNotification").get(), nullptr, userInfo.get());
    sheet = shownSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(*(*sheet)->anchorRect(), clearButton()->frame());
    EXPECT_TRUE(touches::tapSheetButton(sheet->get(), (*sheet)->cancelButtonIndex()));
    RunLoop::main().advanceClock(1s);
}

TEST_F(RecentCallsTableTest, AppearingSizesTheListAndDisappearingEndsEditingAndItsInset)
{
    addHistory({{"100", CallDirection::Missed}});
    screen.show();
    EXPECT_TRUE(touches::tapSegment(allMissed().get(), 1));
    callhistory::NewCall call;
    call.address = "200";
    call.date = clockStart;
    call.duration = 30;
    callhistory::CallHistoryStore::open()->addCall(call);
    // Sent after the new call has been stored, so that the appearing screen finds a newest call
    // that differs from the one it loaded.
    msgSend(screen.bulletins, "velmoraViewWillBeginAppearing"_sel);
    // A phone's screen outside the favourites row's container: 568 points less the centre's chrome.
    EXPECT_EQ(screen.table->frame().size.height, 568 - 94.5);
    // The height is set during the message itself, while the reload is left to a later turn and
    // needs the loop to run.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(allRows(), (std::vector<std::string> {"200:1", "100:1"}))
        << "the newest call changed: reloaded";

    startEditing();
    // A non-zero inset, so that the zero inset expected at the end proves a reset.
    screen.table->setContentInset(UIEdgeInsetsMake(20, 0, 0, 0));
    // The first pass makes the screen appear and the second makes it disappear; the checks after
    // the loop look at the state left by the second.
    for (bool appearing : {true, false}) {
        msgSend(screen.bulletins, "beginAppearanceTransition:animated:"_sel, appearing, false);
        msgSend(screen.bulletins, "endAppearanceTransition"_sel);
        screen.table->layoutIfNeeded(); // the screen is drawn while it is shown
    }
    EXPECT_FALSE(screen.table->isEditing());
    EXPECT_TRUE(cancelButton()->isHidden());
    EXPECT_EQ(screen.table->contentInset(), UIEdgeInsets {});
}

struct DeletionCase {
    const char* name;
    std::vector<HistoryCall> history;
    // Index of the segment: 0 for All, 1 for Missed.
    NSInteger filter;
    // Counted in the list that the filter shows, so it can differ from the call's position in the
    // history.
    NSInteger row;
    std::vector<size_t> deletedCalls; // indexes into the history
    std::vector<std::string> all;
    std::vector<std::string> missed;
    // Index paths are section and row as they stood before the deletion, each with its animation.
    // The test compares the deleted and the reloaded rows.
    UITableView::Update update;
};

TEST_F(RecentCallsTableTest, DeletingARowRemergesItsNeighboursAndDeletesEveryCallOfTheRow)
{
    const auto in = CallDirection::Incoming, missed = CallDirection::Missed;
    // The platform's row animation values: the row the user deletes is animated, while rows
    // changed by merging are updated without animation.
    const NSInteger automatic = 100, none = 5;
    // In "middle row, neighbours merge", removing 200 makes the two calls from 100 adjacent. Row 1
    // goes with animation, row 2 goes silently because it is folded into row 0, and row 0 is
    // reloaded to show "100:2". In "a missed call from missed calls", row 1 of the Missed list is
    // the call at index 2 of the history.
    const DeletionCase cases[] = {
        {"first row", {{"100", in}, {"200", in}, {"100", in}}, 0, 0, {0}, {"200:1", "100:1"}, {},
            {{{{0, 0}, automatic}}, {}, {}}},
        {"last row", {{"100", in}, {"200", in}, {"100", in}}, 0, 2, {2}, {"100:1", "200:1"}, {},
            {{{{0, 2}, automatic}}, {}, {}}},
        {"middle row, neighbours merge", {{"100", in}, {"200", in}, {"100", in}}, 0, 1, {1}, {"100:2"}, {},
            {{{{0, 1}, automatic}, {{0, 2}, none}}, {}, {{{0, 0}, none}}}},
        {"middle row, neighbours differ", {{"100", in}, {"200", in}, {"300", in}}, 0, 1, {1},
            {"100:1", "300:1"}, {}, {{{{0, 1}, automatic}}, {}, {}}},
        {"a missed call from all calls", {{"100", missed}, {"200", in}, {"300", missed}}, 0, 0, {0},
            {"200:1", "300:1"}, {"300:1"}, {{{{0, 0}, automatic}}, {}, {}}},
        {"a missed call from missed calls", {{"100", missed}, {"200", in}, {"300", missed}}, 1, 1, {2},
            {"100:1", "200:1"}, {"100:1"}, {{{{0, 1}, automatic}}, {}, {}}},
        {"merged missed rows leave both lists", {{"100", missed}, {"200", missed}, {"100", missed}}, 1, 1,
            {1}, {"100:2"}, {"100:2"}, {{{{0, 1}, automatic}, {{0, 2}, none}}, {}, {{{0, 0}, none}}}},
        {"a row of three calls", {{"100", missed}, {"100", missed}, {"100", missed}, {"200", in}}, 0, 0,
            {0, 1, 2}, {"200:1"}, {}, {{{{0, 0}, automatic}}, {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ids = addHistory(c.history);
        screen.show();
        // All is selected when the screen is first shown, so filter 0 needs no tap.
        if (c.filter) {
            EXPECT_TRUE(touches::tapSegment(allMissed().get(), NSUInteger(c.filter)));
        }
        ASSERT_TRUE(touches::deleteRow(screen.table.get(), c.row));
        // Read before the run loop turns: the lists and the table are updated without waiting for
        // the store.
        EXPECT_EQ(allRows(), c.all);
        EXPECT_EQ(missedRows(), c.missed);
        EXPECT_EQ(screen.table->lastUpdate().deleted, c.update.deleted);
        EXPECT_EQ(screen.table->lastUpdate().reloaded, c.update.reloaded);
        RunLoop::main().runUntilIdle();
        // Erased from the highest index down, so that the remaining indexes stay valid. For {0, 1,
        // 2} the order is 2, 1, 0, which leaves the fourth call.
        for (size_t deleted : std::vector(c.deletedCalls.rbegin(), c.deletedCalls.rend()))
            ids.erase(ids.begin() + ptrdiff_t(deleted));
        EXPECT_EQ(historyIds(), ids);
        // One message is sent for the whole row, even when the row stands for three calls.
        EXPECT_EQ(s_deletionsOffMain, 1) << "sent from the global queue";
        EXPECT_EQ(s_deletionsOnMain, 0);
        startAgain();
        // Comes after startAgain, because tearing the old screen down drains the run loop, and
        // anything sent then must not count for the next case.
        resetCounts();
    }
}

// Another process holds the call history as a writer does, for longer than
// a person waits: the row and clear-all are refused, said so in the log with
// the store's reason, and the rows come back; the history keeps every call.
TEST_F(RecentCallsTableTest, DeletionsThatAHeldStoreRefusesAreLoggedAndTheRowsComeBack)
{
    auto ids = addHistory({{"100"}, {"100"}, {"200"}, {"300"}});
    screen.show();
    const std::vector<std::string> rows {"100:2", "200:1", "300:1"};
    ASSERT_EQ(allRows(), rows);
    startEditing();
    // The helper gets the device's root, so that it locks the store this test uses. Without a
    // number of seconds it holds the lock until it is killed below.
    ChildProcess holder({VELMORA_FAULT_HELPER, "hold-lock", device.root().string()});
    // Waiting for this line makes sure the lock is in place before the first deletion is sent.
    ASSERT_EQ(holder.readLine(), "locked\n");

    // The taps are quicker than the store's refusal, which comes in a later turn.
    auto cell = touches::cellOfRow(screen.table.get(), 0);
    ASSERT_TRUE(touches::tap(cell->editingControl().get()));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(touches::tapNow(cell->deleteConfirmationButton().get()));
    // Copied now and compared later, because the rows come back once the run loop has turned.
    std::vector<std::string> afterDeletion = allRows();
    EXPECT_TRUE(touches::tapNow(clearButton().get()));
    auto sheet = shownSheet();
    // A plain test instead of an assertion: returning here would leave the standard error output
    // captured. The assertion follows once the capture has ended.
    if (sheet) {
        EXPECT_TRUE(touches::tapSheetButtonNow(sheet->get(), (*sheet)->destructiveButtonIndex()));
    }
    std::vector<std::string> afterClearing = allRows();
    // Both refusals arrive during this call, so the log must not be collected before it.
    RunLoop::main().runUntilIdle();
    std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(afterDeletion, (std::vector<std::string> {"200:1", "300:1"})) << "gone at once";
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(afterClearing.empty());

    // The refused row returns as "100:2", merged as before and not as two separate rows.
    EXPECT_EQ(allRows(), rows);
    EXPECT_EQ(screen.table->numberOfRowsInSection(0), 3);
    // The first line names two calls because the deleted row stood for both calls from 100.
    for (const char* line :
        {"Unable to delete the 2 calls of a row from the call history: database is locked",
            "Unable to clear the call history: database is locked"})
        EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_NE(log.find("com.tovrel.Velmora: Error => "), std::string::npos) << "the system's error line";
    // The helper is stopped and waited for before the history is read, so the lock is gone by
    // then.
    holder.kill(SIGTERM);
    holder.wait();
    EXPECT_EQ(historyIds(), ids);
}

// A writer that lets the store go within a few seconds is waited for.
TEST_F(RecentCallsTableTest, ADeletionWaitsForAStoreHeldForAFewSeconds)
{
    auto ids = addHistory({{"100"}, {"100"}, {"200"}});
    screen.show();
    // The last argument is the number of seconds after which the helper lets the lock go by
    // itself.
    ChildProcess holder({VELMORA_FAULT_HELPER, "hold-lock", device.root().string(), "3"});
    ASSERT_EQ(holder.readLine(), "locked\n");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(touches::deleteRow(screen.table.get(), 0));
    RunLoop::main().runUntilIdle();
    std::string log = testing::internal::GetCapturedStderr();
    // Reading this line and the exit status confirms that the helper released the lock normally
    // and was not cut short.
    EXPECT_EQ(holder.readLine(), "released\n") << "the holder let go only after its seconds";
    EXPECT_EQ(holder.wait(), 0);
    EXPECT_EQ(log.find("Unable to"), std::string::npos) << log;
    // Row 0 stood for the first two calls, so the third one is all that remains.
    EXPECT_EQ(historyIds(), std::vector<std::string> {ids[2]});
    EXPECT_EQ(allRows(), (std::vector<std::string> {"200:1"}));
}

TEST_F(RecentCallsTableTest, ATapCallsBackWhenTapToCallIsOnAndOtherwiseOpensTheDetails)
{
    addHistory({{"+1 (415) 555-0100", CallDirection::Incoming}, {"200", CallDirection::Missed}});
    screen.show();
    EXPECT_TRUE(touches::tapRow(screen.table.get(), 0));
    auto opened = UIApplication::sharedApplication()->openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->absoluteString()->utf8(), "tel://+1%20(415)%20555-0100");
    EXPECT_FALSE(screen.table->indexPathForSelectedRow()) << "the row is deselected";
    EXPECT_TRUE(s_detailsShown.empty());

    // The card that opens covers the list until it is closed.
    auto closeCard = [&] {
        touches::wait(UIViewController::transitionDuration);
        msgSend(screen.bulletins, "dismissViewControllerAnimated:completion:"_sel, false,
            UIViewController::Completion());
        RunLoop::main().runUntilIdle();
    };
    TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject())->setIsVelmoraTapOnCall(false);
    EXPECT_TRUE(touches::tapRow(screen.table.get(), 1));
    // Still one: the count includes the first tap, so the second tap opened no URL.
    EXPECT_EQ(UIApplication::sharedApplication()->openedURLs().size(), 1u);
    EXPECT_FALSE(touches::tapDetailButton(screen.table.get(), 0)) << "under the card";
    closeCard();
    TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject())->setIsVelmoraTapOnCall(true);
    // Tap-to-call is on again, yet the detail button opens the details; the setting affects taps
    // on the row itself.
    EXPECT_TRUE(touches::tapDetailButton(screen.table.get(), 0));
    closeCard();
    EXPECT_EQ(s_detailsShown, (std::vector<std::string> {"200", "+1 (415) 555-0100"}));
    TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject())->setIsVelmoraEnabled(false);
    EXPECT_TRUE(touches::tapDetailButton(screen.table.get(), 1));
    EXPECT_EQ(s_detailsShown.back(), "200") << "the detail button has no screen guard";
}

// With the system off, the recent-calls screen's table answers exactly as a
// platform screen's.
TEST_F(RecentCallsTableTest, WithTheSystemOffEveryHookedMethodAnswersAsThePlatform)
{
    addHistory({{"100", CallDirection::Missed}, {"200", CallDirection::Incoming}});
    screen.show();
    // Switched off after the screen has been built and filled, so the comparison runs on a
    // recent-calls screen that still has its rows loaded.
    TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject())->setIsVelmoraEnabled(false);
    // The platform's own mode is made with the same feed argument, so the two screens differ in
    // their class alone.
    auto platformMode = msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(SBNotificationsModeViewController::classObject(), "alloc"_sel),
        "initWithObserverFeed:"_sel, NSUInteger(2));
    auto platform = msgSend<RefPtr<NSObject>>(platformMode, "bulletinViewController"_sel);
    auto platformTable = msgSend<RefPtr<UITableView>>(platform, "tableView"_sel);
    auto path = NSIndexPath::create(0, 0);
    // The recent-calls screen against the platform's own.
    EXPECT_EQ(msgSend<NSInteger>(screen.bulletins, "numberOfSectionsInTableView:"_sel, screen.table),
        msgSend<NSInteger>(platform, "numberOfSectionsInTableView:"_sel, platformTable));
    // Each screen is asked about its own table, since the answers may depend on the table that is
    // passed in.
    EXPECT_EQ(msgSend<NSInteger>(
                  screen.bulletins, "tableView:numberOfRowsInSection:"_sel, screen.table, NSInteger(0)),
        msgSend<NSInteger>(platform, "tableView:numberOfRowsInSection:"_sel, platformTable, NSInteger(0)));
    EXPECT_EQ(
        msgSend<CGFloat>(screen.bulletins, "tableView:heightForRowAtIndexPath:"_sel, screen.table, path),
        msgSend<CGFloat>(platform, "tableView:heightForRowAtIndexPath:"_sel, platformTable, path));
    EXPECT_EQ(msgSend<CGFloat>(
                  screen.bulletins, "tableView:heightForHeaderInSection:"_sel, screen.table, NSInteger(0)),
        msgSend<CGFloat>(platform, "tableView:heightForHeaderInSection:"_sel, platformTable, NSInteger(0)));
    EXPECT_EQ(msgSend<bool>(screen.bulletins, "tableView:canEditRowAtIndexPath:"_sel, screen.table, path),
        msgSend<bool>(platform, "tableView:canEditRowAtIndexPath:"_sel, platformTable, path));
    EXPECT_EQ(
        msgSend<bool>(screen.bulletins, "tableView:shouldHighlightRowAtIndexPath:"_sel, screen.table, path),
        msgSend<bool>(platform, "tableView:shouldHighlightRowAtIndexPath:"_sel, platformTable, path));
    EXPECT_EQ(msgSend<bool>(screen.bulletins, "hasContent"_sel), msgSend<bool>(platform, "hasContent"_sel));
    EXPECT_EQ(msgSend<double>(screen.bulletins, "tableHeaderViewHeight"_sel), 0.0);
    auto header = msgSend<RefPtr<NSObject>>(
        screen.bulletins, "tableView:viewForHeaderInSection:"_sel, screen.table, NSInteger(0));
    EXPECT_NE(msgSend<NSInteger>(header, "tag"_sel), 4532) << "no recent-calls header";
    // The lists still hold their records with the system off, so there is a real call to pass; the
    // message must not lead to a deletion.
    msgSend(screen.bulletins, "deleteCall:"_sel, velmora::recents::state().allCalls->objectAtIndex(0));
    RunLoop::main().runUntilIdle();
    // Both counters are added, so a deletion from either thread would fail the check.
    EXPECT_EQ(s_deletionsOffMain + s_deletionsOnMain, 0) << "nothing leaves the history";
}

} // namespace
