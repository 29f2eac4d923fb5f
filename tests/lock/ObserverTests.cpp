// The system events that move the list: a newer call in the history reloads
// an open list once (a deletion, a call of the same second or a list already
// freed do not), and an address-book change told by another process renames
// the rows.

#include "LockFixture.h"

#include "support/ChildProcess.h"

#include <addressbook/ABAddressBookStore.h>
#include <foundation/NSNotificationCenter.h>

#include "HistoryDeletion.h"
#include "RecentCallsModeController.h"

// Counts the notifications it receives. It is a runtime class because the notification centre
// delivers by sending a selector to an object, which a plain C++ counter could not receive.
class NewCallPosts : public NSObject {
    VM_DECLARE_CLASS(NewCallPosts, NSObject)
public:
    void posted(NSObject*) { ++count; }
    unsigned count {0};

protected:
    NewCallPosts() = default;
};

VM_DEFINE_CLASS(NewCallPosts)

void NewCallPosts::registerClass(rt::ClassBuilder<NewCallPosts>& b)
{
    // The selector here has to match the one ObserverTest passes to addObserver.
    b.method<&NewCallPosts::posted>("posted:");
}

namespace {

class ObserverTest : public LockTest {
protected:
    void SetUp() override
    {
        posts = make<NewCallPosts>();
        NSNotificationCenter::defaultCenter()->addObserver(posts.get(), "posted:"_sel,
            NSString::create(velmora::recents::newCallReceivedNotification).get(), nullptr);
    }

    void TearDown() override { posts = nullptr; }

    // Adds the call to the history store and then runs the loop until idle, so that whatever
    // reacts to the change has done so before the caller checks.
    static void recordCall(const std::string& address, double date)
    {
        callhistory::NewCall call;
        call.address = address;
        call.date = date;
        call.duration = 30;
        callhistory::CallHistoryStore::open()->addCall(call);
        RunLoop::main().runUntilIdle();
    }

    RefPtr<NewCallPosts> posts;
};

TEST_F(ObserverTest, ANewerCallReloadsTheOpenListOnce)
{
    addHistory({{"200"}, {"300"}});
    centre.pull();
    ASSERT_EQ(allRows(), (std::vector<std::string> {"200:1", "300:1"}));
    recordCall("100", clockStart - 10);
    EXPECT_EQ(posts->count, 1u) << "its end and the history's change: one reload";
    EXPECT_EQ(allRows(), (std::vector<std::string> {"100:1", "200:1", "300:1"}));
}

TEST_F(ObserverTest, ChangesThatBringNoNewerCallPostNothing)
{
    struct Case {
        const char* change;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"the newest call deleted",
            [] {
                auto& lists = velmora::recents::state();
                auto history = msgSend<RefPtr<NSArray>>(lists.manager, "recentCalls"_sel);
                msgSend(lists.manager, "deleteCall:"_sel, history->firstObject());
            }},
        {"a merged row deleted from the list, its calls with it",
            [] {
                auto& lists = velmora::recents::state();
                RefPtr<CHRecentCall> head = lists.allCalls->objectAs<CHRecentCall>(0);
                ASSERT_EQ(head->callOccurrences()->count(), 2u);
                lists.allCalls->removeObjectAtIndex(0);
                lists.displayedCount = NSInteger(lists.allCalls->count());
                ASSERT_TRUE(msgSend<BOOL>(lists.manager, "deleteCallsWithUniqueIds:error:"_sel,
                    velmora::recents::uniqueIdsOfRow(head.get()), static_cast<RefPtr<NSError>*>(nullptr)));
            }},
        {"a call in the same second as the first row", [] { recordCall("400", clockStart - 60); }},
        {"an older call", [] { recordCall("500", clockStart - 3600); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        addHistory({{"200"}, {"200"}, {"300"}});
        centre.pull();
        centre.tapSegment(modeClass::recentCalls);
        ASSERT_EQ(allRows(), (std::vector<std::string> {"200:2", "300:1"}));
        posts->count = 0;
        c.make();
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(posts->count, 0u);
        centre.dismiss();
        msgSend(velmora::recents::state().manager, "deleteAllCalls"_sel);
        RunLoop::main().runUntilIdle();
    }
}

TEST_F(ObserverTest, OnceTheCentreHasGoneANewCallPostsNothingAndTheNextAppearanceCatchesUp)
{
    addHistory({{"200"}});
    centre.pull();
    centre.dismiss();
    recordCall("100", clockStart - 10);
    EXPECT_EQ(posts->count, 0u);
    EXPECT_TRUE(allRows().empty()) << "the lists were freed";
    centre.pull();
    centre.tapSegment(modeClass::recentCalls);
    EXPECT_EQ(allRows(), (std::vector<std::string> {"100:1", "200:1"}));
}

TEST_F(ObserverTest, AnAddressBookChangeToldByAnotherProcessRenamesTheRows)
{
    auto book = addressbook::ABAddressBookStore::openForWriting();
    ASSERT_TRUE(book);
    int64_t anna = book->addPerson("Anna", "Smith", "");
    book->addValue(anna, addressbook::phoneProperty, "_$!<Mobile>!$_", "(415) 555-2671");
    addHistory({{"(415) 555-2671"}});
    centre.pull();
    auto firstName = [] {
        auto& list = velmora::recents::state().allCalls;
        auto* first = list && list->count() ? static_cast<CHRecentCall*>(list->firstObject().get()) : nullptr;
        auto name = first ? first->callerName() : nullptr;
        return name ? name->utf8() : std::string("(none)");
    };
    ASSERT_EQ(firstName(), "Anna Smith");

    ASSERT_TRUE(book->renamePerson(anna, "Anne", "Jones"));
    ASSERT_EQ(ChildProcess::run({VELMORA_NOTIFY_TOOL, "--root", device.root().string(), "post",
                  addressbook::addressBookChangedNotification}),
        0);
    EXPECT_TRUE(springBoard.waitFor([&] { return firstName() == "Anne Jones"; })) << firstName();
}

} // namespace
