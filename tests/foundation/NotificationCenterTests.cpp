/*
 * Tests who receives a posted notification, in what order and with what content, also when
 * observers leave, join or die in between. Handlers append a line to the shared list s_deliveries,
 * which is cleared before each test. The fixture's observe and post reach a center of the test's
 * own through msgSend, and the tests then compare the whole list, so an extra, missing or
 * misplaced delivery fails. The last test uses the shared default center instead and has to clean
 * up after itself.
 */
#include "support/SimulatedDevice.h"

#include <foundation/NSDictionary.h>
#include <foundation/NSNotification.h>
#include <foundation/NSNotificationCenter.h>
#include <foundation/NSString.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One list for all observers, so that it also records their order among each other. The bare
// functions added to the class in a later test write to it as well.
std::vector<std::string> s_deliveries;

// Records each notification it gets as "label:name", then runs its reaction.
class NoteTaker : public NSObject {
    VM_DECLARE_CLASS(NoteTaker, NSObject)
public:
    void noteArrived(NSNotification* notification)
    {
        // Recorded before the reaction runs, so whatever the reaction sets off comes later in the
        // list.
        s_deliveries.push_back(m_label + ":" + notification->name()->utf8());
        if (m_reaction)
            m_reaction(this, notification);
    }
    // A handler that takes no notification, so it can record only its label.
    void pinged() { s_deliveries.push_back(m_label + ":ping"); }
    void setReaction(std::function<void(NoteTaker*, NSNotification*)> reaction)
    {
        m_reaction = std::move(reaction);
    }
    void setRemovesItselfFrom(NSNotificationCenter* center) { m_center = center; }
    // Runs when the last reference goes. The object has to leave the center before the
    // superclass's dealloc, after which it may no longer be used. If no center was set, the first
    // message goes to nil and does nothing.
    void dealloc()
    {
        msgSend(m_center, "removeObserver:"_sel, static_cast<NSObject*>(this));
        msgSendSuper(this, Super::classObject(), "dealloc"_sel);
    }

protected:
    explicit NoteTaker(std::string label)
        : m_label(std::move(label))
    {
    }

private:
    std::string m_label;
    std::function<void(NoteTaker*, NSNotification*)> m_reaction;
    // A strong reference, so the center is still there when dealloc sends to it.
    RefPtr<NSNotificationCenter> m_center;
};

} // namespace

VM_DEFINE_CLASS(NoteTaker)
void NoteTaker::registerClass(rt::ClassBuilder<NoteTaker>& b)
{
    // The selector's colon stands for the one argument; "pinged" has none. Messages find only what
    // is registered here, so a new handler needs its own line.
    b.method<&NoteTaker::noteArrived>("noteArrived:");
    b.method<&NoteTaker::pinged>("pinged");
    b.method<&NoteTaker::dealloc>("dealloc");
}

namespace {

RefPtr<NSString> str(const char* text)
{
    return NSString::create(text);
}

// Each test has a center of its own, so observers never leak between tests,
// and an environment whose thread is the main thread that delivery needs.
class NSNotificationCenterTest : public testing::Test {
protected:
    void SetUp() override { s_deliveries.clear(); }

    // A null name observes every name and a null sender observes every sender. The selector is
    // given as text, so a test can also name a handler that the class lacks.
    void observe(NSObject* observer, const char* name, NSObject* sender = nullptr,
        const char* selector = "noteArrived:")
    {
        msgSend(m_center, "addObserver:selector:name:object:"_sel, observer, sel_registerName(selector),
            name ? str(name) : nullptr, sender);
    }
    void post(const char* name, NSObject* sender = nullptr)
    {
        msgSend(m_center, "postNotificationName:object:"_sel, str(name), sender);
    }

    // Declared before the center because members are built in this order and destroyed in reverse:
    // the environment is there before the center is made and until it is gone.
    SimulatedDevice device {{.root = SimulatedDevice::Root::None}};
    RefPtr<NSNotificationCenter> m_center
        = msgSend<RefPtr<NSNotificationCenter>>(NSNotificationCenter::classObject(), "new"_sel);
};

using Deliveries = std::vector<std::string>;

TEST_F(NSNotificationCenterTest, ObserversAreCalledInTheOrderTheyRegistered)
{
    auto a = make<NoteTaker>("a");
    auto b = make<NoteTaker>("b");
    auto c = make<NoteTaker>("c");
    // Registered in another order than created, so "b, a, c" can only come from the registrations.
    // The entry for "Other" must add nothing.
    observe(b.get(), "Changed");
    observe(a.get(), "Changed");
    observe(c.get(), "Changed");
    observe(a.get(), "Other");
    post("Changed");
    EXPECT_EQ(s_deliveries, (Deliveries {"b:Changed", "a:Changed", "c:Changed"}));
}

TEST_F(NSNotificationCenterTest, SenderFilterAndNilNameSelectWhatArrives)
{
    auto picky = make<NoteTaker>("picky");
    auto open = make<NoteTaker>("open");
    auto everything = make<NoteTaker>("everything");
    auto sender = make<NoteTaker>("sender");
    auto stranger = make<NoteTaker>("stranger");
    observe(picky.get(), "Changed", sender.get());
    observe(open.get(), "Changed");
    observe(everything.get(), nullptr);
    // The stranger is not the sender picky asked for, so only open and everything hear this post.
    // The next one reaches all three, and "Reset" reaches only the observer without a name.
    post("Changed", stranger.get());
    post("Changed", sender.get());
    post("Reset");
    EXPECT_EQ(s_deliveries,
        (Deliveries {"open:Changed", "everything:Changed", "picky:Changed", "open:Changed",
            "everything:Changed", "everything:Reset"}));
}

TEST_F(NSNotificationCenterTest, NotificationCarriesItsSenderAndUserInfo)
{
    auto observer = make<NoteTaker>("o");
    auto sender = make<NoteTaker>("s");
    auto info = NSDictionary::create({{str("key"), str("value")}});
    // Holds a reference, so the notification can still be examined after the post has returned.
    RefPtr<NSNotification> received;
    observer->setReaction([&](NoteTaker*, NSNotification* notification) { received = notification; });
    observe(observer.get(), "Changed");
    msgSend(m_center, "postNotificationName:object:userInfo:"_sel, str("Changed"), sender, info);
    ASSERT_TRUE(received);
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(received, "object"_sel), sender);
    EXPECT_EQ(msgSend<RefPtr<NSDictionary>>(received, "userInfo"_sel), info);
    EXPECT_TRUE(str("Changed")->isEqual(msgSend<RefPtr<NSString>>(received, "name"_sel).get()));
}

TEST_F(NSNotificationCenterTest, ObserverMayRemoveItselfWhileBeingNotified)
{
    auto leaving = make<NoteTaker>("leaving");
    auto staying = make<NoteTaker>("staying");
    // Changes the center's registrations while a post is going through them. The observer behind
    // the one that leaves must still get its turn, and only that one hears the second post.
    leaving->setReaction(
        [this](NoteTaker* self, NSNotification*) { msgSend(m_center, "removeObserver:"_sel, self); });
    observe(leaving.get(), "Tick");
    observe(staying.get(), "Tick");
    post("Tick");
    post("Tick");
    EXPECT_EQ(s_deliveries, (Deliveries {"leaving:Tick", "staying:Tick", "staying:Tick"}));
}

TEST_F(NSNotificationCenterTest, ObserversRemovedOrAddedDuringAPostTakeEffectAtOnceAndNextTime)
{
    auto first = make<NoteTaker>("first");
    auto second = make<NoteTaker>("second");
    auto late = make<NoteTaker>("late");
    // Removal counts at once: second is next in line but is not called any more. An addition
    // waits: late is not called by the running post, only by the following one.
    first->setReaction([&](NoteTaker*, NSNotification*) {
        msgSend(m_center, "removeObserver:"_sel, second);
        observe(late.get(), "Tick");
    });
    observe(first.get(), "Tick");
    observe(second.get(), "Tick");
    post("Tick");
    // Otherwise the second post would run the reaction again and register late once more.
    first->setReaction(nullptr);
    post("Tick");
    EXPECT_EQ(s_deliveries, (Deliveries {"first:Tick", "first:Tick", "late:Tick"}));
}

TEST_F(NSNotificationCenterTest, RemovalCanBeLimitedToANameAndSender)
{
    auto observer = make<NoteTaker>("o");
    auto sender = make<NoteTaker>("s");
    observe(observer.get(), "A");
    observe(observer.get(), "B", sender.get());
    observe(observer.get(), "B");
    // Takes away only the entry for "B" with this sender. The entry for "B" from any sender stays,
    // so the next "B" post arrives once and not twice.
    msgSend(m_center, "removeObserver:name:object:"_sel, observer, str("B"), sender);
    post("A");
    post("B", sender.get());
    // A nil sender does not limit the removal, so the entry for "A" goes and the following "A"
    // post is silent.
    msgSend(m_center, "removeObserver:name:object:"_sel, observer, str("A"), nullptr);
    post("A");
    post("B");
    EXPECT_EQ(s_deliveries, (Deliveries {"o:A", "o:B", "o:B"}));
}

TEST_F(NSNotificationCenterTest, AnObserverThatStopsObservingInItsDeallocIsNeverMessaged)
{
    auto survivor = make<NoteTaker>("survivor");
    {
        // The block ends this observer's life before the post. Being registered does not keep it
        // alive, so its dealloc runs at the closing brace and takes it out of the center.
        auto careful = make<NoteTaker>("careful");
        careful->setRemovesItselfFrom(m_center.get());
        observe(careful.get(), "Tick");
        observe(survivor.get(), "Tick");
    }
    post("Tick");
    EXPECT_EQ(s_deliveries, (Deliveries {"survivor:Tick"}));
}

TEST_F(NSNotificationCenterTest, AFreedObserverStillRegisteredIsAZombieReportAtTheNextPost)
{
    {
        // Dies while registered for two names and never removes itself. The report has to give the
        // name being posted, "Tock", not the one registered first.
        auto doomed = make<NoteTaker>("doomed");
        observe(doomed.get(), "Tick");
        observe(doomed.get(), "Tock");
    }
    EXPECT_DEATH(post("Tock"),
        "\\*\\*\\* -\\[NoteTaker noteArrived:\\]: message sent to deallocated instance 0x[0-9a-f]+ "
        "\\(posting "
        "\"Tock\"\\)");
}

TEST_F(NSNotificationCenterTest, FilterOnADeadSenderMatchesNoLaterObject)
{
    auto observer = make<NoteTaker>("o");
    auto sender = make<NoteTaker>("s");
    observe(observer.get(), "Tick", sender.get());
    // Drops the test's only reference to the sender while the filter is still registered. The
    // filter must not turn into a nil one either, since that would match every post below.
    sender = nullptr;
    // Objects made now may reuse the dead sender's address.
    std::vector<RefPtr<NoteTaker>> others;
    // Kept alive together, so that they have eight different addresses and a better chance that
    // one of them is the old one.
    for (int i = 0; i < 8; ++i)
        others.push_back(make<NoteTaker>("other"));
    for (auto& other : others)
        post("Tick", other.get());
    EXPECT_TRUE(s_deliveries.empty());
}

TEST_F(NSNotificationCenterTest, HandlersOfEveryNotificationFormAreCalledAndOthersSkipped)
{
    Class cls = NoteTaker::classObject();
    // The plus sign turns the lambda into a plain function pointer, which is the form a method
    // implementation takes.
    auto withOffsets = +[](id, SEL, id notification) {
        s_deliveries.push_back("offsets:" + static_cast<NSNotification*>(notification)->name()->utf8());
    };
    // The type string may carry sizes and offsets: void with 24 bytes of arguments, self at 0, the
    // selector at 8 and an object at 16. It means the same as "v@:@" and must be accepted like it.
    class_addMethod(cls, sel_registerName("noteWithOffsets:"), withOffsets, "v24@0:8@16");
    auto takesDouble = +[](id, SEL, double) { s_deliveries.push_back("double"); };
    // A handler that expects a double cannot be given a notification, so it must be passed over
    // without stopping the handlers registered after it.
    class_addMethod(cls, sel_registerName("noteAsDouble:"), takesDouble, "v@:d");

    auto quiet = make<NoteTaker>("quiet");
    auto other = make<NoteTaker>("other");
    observe(quiet.get(), "Tick", nullptr, "pinged");
    observe(other.get(), "Tick", nullptr, "noteAsDouble:");
    observe(other.get(), "Tick", nullptr, "noteWithOffsets:");
    observe(other.get(), "Tick");
    post("Tick");
    EXPECT_EQ(s_deliveries, (Deliveries {"quiet:ping", "offsets:Tick", "other:Tick"}));
}

TEST_F(NSNotificationCenterTest, AHandlerTheObserverLacksIsAnUnrecognizedSelector)
{
    auto observer = make<NoteTaker>("o");
    // Registering does not check that the handler exists; the failure comes with the post, which
    // is why only the post stands in the death check.
    observe(observer.get(), "Tick", nullptr, "noSuchHandler:");
    EXPECT_DEATH(post("Tick"), "-\\[NoteTaker noSuchHandler:\\]: unrecognized selector sent to instance");
}

TEST_F(NSNotificationCenterTest, DefaultCenterIsShared)
{
    auto center = NSNotificationCenter::defaultCenter();
    EXPECT_EQ(msgSend<RefPtr<NSNotificationCenter>>(NSNotificationCenter::classObject(), "defaultCenter"_sel),
        center);
    auto observer = make<NoteTaker>("o");
    center->addObserver(observer.get(), sel_registerName("noteArrived:"), str("Shared").get(), nullptr);
    center->post("Shared");
    // This center outlives the test, so the observer has to be removed before it is freed. The
    // post that follows shows that the removal worked, as it adds no second line.
    center->removeObserver(observer.get());
    center->post("Shared");
    EXPECT_EQ(s_deliveries, (Deliveries {"o:Shared"}));
}

} // namespace
