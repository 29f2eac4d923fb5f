// The system events that move the list: a newer call in the history reloads
// an open list once (a deletion, a call of the same second or a list already
// freed do not), and an address-book change told by another process renames
// the rows.

#include "LockFixture.h"

#include <addressbook/ABAddressBookStore.h>
#include <foundation/NSNotificationCenter.h>

#include <spawn.h>
#include <sys/wait.h>

#include "HistoryDeletion.h"
#include "RecentCallsModeController.h"

extern char** environ;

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
    b.method<&NewCallPosts::posted>("posted:");
}

namespace {

class ObserverTest : public LockTest {
protected:
    void SetUp() override
    {
        LockTest::SetUp();
        posts = make<NewCallPosts>();
        NSNotificationCenter::defaultCenter()->addObserver(posts.get(), "posted:"_sel,
            NSString::create(velmora::recents::newCallReceivedNotification).get(), nullptr);
    }

    void TearDown() override
    {
        posts = nullptr;
        LockTest::TearDown();
    }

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
    pull();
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
        pull();
        tapSegment(recentCalls);
        ASSERT_EQ(allRows(), (std::vector<std::string> {"200:2", "300:1"}));
        posts->count = 0;
        c.make();
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(posts->count, 0u);
        dismiss();
        msgSend(velmora::recents::state().manager, "deleteAllCalls"_sel);
        RunLoop::main().runUntilIdle();
    }
}

TEST_F(ObserverTest, OnceTheCentreHasGoneANewCallPostsNothingAndTheNextAppearanceCatchesUp)
{
    addHistory({{"200"}});
    pull();
    dismiss();
    recordCall("100", clockStart - 10);
    EXPECT_EQ(posts->count, 0u);
    EXPECT_TRUE(allRows().empty()) << "the lists were freed";
    pull();
    tapSegment(recentCalls);
    EXPECT_EQ(allRows(), (std::vector<std::string> {"100:1", "200:1"}));
}

TEST_F(ObserverTest, AnAddressBookChangeToldByAnotherProcessRenamesTheRows)
{
    auto book = addressbook::ABAddressBookStore::openForWriting();
    ASSERT_TRUE(book);
    int64_t anna = book->addPerson("Anna", "Smith", "");
    book->addValue(anna, addressbook::phoneProperty, "_$!<Mobile>!$_", "(415) 555-2671");
    addHistory({{"(415) 555-2671"}});
    pull();
    auto firstName = [] {
        auto& list = velmora::recents::state().allCalls;
        auto* first = list && list->count() ? static_cast<CHRecentCall*>(list->firstObject().get()) : nullptr;
        auto name = first ? first->callerName() : nullptr;
        return name ? name->utf8() : std::string("(none)");
    };
    ASSERT_EQ(firstName(), "Anna Smith");

    ASSERT_TRUE(book->renamePerson(anna, "Anne", "Jones"));
    std::string root = environment().deviceRoot().string();
    const char* arguments[] = {VELMORA_NOTIFY_TOOL, "--root", root.c_str(), "post",
        addressbook::addressBookChangedNotification, nullptr};
    pid_t poster = 0;
    int status = -1;
    ASSERT_EQ(
        posix_spawn(&poster, VELMORA_NOTIFY_TOOL, nullptr, nullptr, const_cast<char**>(arguments), environ),
        0);
    ASSERT_EQ(waitpid(poster, &status, 0), poster);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(waitFor([&] { return firstName() == "Anne Jones"; })) << firstName();
}

} // namespace
