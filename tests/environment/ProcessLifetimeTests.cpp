/*
 * Checks what happens to process-wide objects, queued work and once-only blocks when a process
 * environment ends. Small numbered objects add their name to a shared list as they are destroyed,
 * so the list shows which ended and in what order. The tests open environments in nested or
 * successive scopes, and the closing brace of a scope is the event under test; results are read
 * after it from variables declared outside.
 */
#include <gtest/gtest.h>

#include <environment/ProcessEnvironment.h>
#include <foundation/DispatchQueue.h>
#include <foundation/NSNotificationCenter.h>
#include <foundation/NSString.h>
#include <foundation/RunLoop.h>
#include <runtime/ClassBuilder.h>
#include <runtime/ProcessWide.h>
#include <uikit/UIApplication.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Shared by the tests and not emptied by an environment, so a test that reads it clears it first.
std::vector<std::string> s_ended;

// A process-wide object that says when it ends.
template <int N> struct Named {
    static constexpr const char* names[] = {"first", "second", "third", "made outside"};
    ~Named() { s_ended.push_back(names[N]); }
};

template <int N> Named<N>& named()
{
    // Each N has its own static holder. constinit demands that it is initialised at compile time;
    // the object inside is made only when get() is first called.
    static constinit rt::ProcessWide<Named<N>> object;
    return object.get();
}

ProcessEnvironment::Options onVirtualClock()
{
    ProcessEnvironment::Options options;
    options.virtualClockStart = 500000000;
    return options;
}

class Heard : public NSObject {
    VM_DECLARE_CLASS(Heard, NSObject)
public:
    int count {0};
    void heard(NSObject*) { ++count; }

protected:
    Heard() = default;
};

} // namespace

VM_DEFINE_CLASS(Heard)
void Heard::registerClass(rt::ClassBuilder<Heard>& b)
{
    // The selector that the test below registers with the notification centre.
    b.method<&Heard::heard>("heard:");
}

namespace {

TEST(ProcessLifetime, EndingAProcessEndsWhatItMadeNewestFirstAndWhatOwnsThreadsBeforeThat)
{
    s_ended.clear();
    {
        ProcessEnvironment environment(onVirtualClock());
        named<0>();
        // Registered between the first and second objects, yet expected at the front: thread
        // endings run before object endings, whatever the order of registration.
        rt::atProcessEnd([] { s_ended.push_back("threads"); }, rt::Ending::Threads);
        named<1>();
        // Already made in this environment, so this adds no second object and "first" appears once
        // in the list.
        named<0>();
        named<2>();
        EXPECT_TRUE(s_ended.empty());
    }
    EXPECT_EQ(s_ended, (std::vector<std::string> {"threads", "third", "second", "first"}));
}

TEST(ProcessLifetime, TheQueuesStopAndTheirWorkGoesBeforeAnyObjectEnds)
{
    auto held = std::make_shared<int>(0);
    // Declared outside the scope because the ending callback writes to it. It would still be -1 if
    // that callback did not run.
    long heldWhenObjectsEnd = -1;
    {
        ProcessEnvironment environment(onVirtualClock());
        // Each block holds a copy of held. The count is back at 1 only if all 200 copies, and the
        // one in the delayed block below, are gone.
        for (int i = 0; i < 200; ++i)
            dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [held] {});
        dispatch_after(dispatch_time(DISPATCH_TIME_NOW, int64_t(NSEC_PER_SEC)), dispatch_get_main_queue(),
            [held] { ADD_FAILURE() << "work of an ended process ran"; });
        // Made last, so ended first of the objects.
        rt::atProcessEnd([&] { heldWhenObjectsEnd = held.use_count(); });
    }
    EXPECT_EQ(heldWhenObjectsEnd, 1) << "every block ran or was dropped, its captures released";
}

TEST(ProcessLifetime, ASecondProcessStartsFromNothing)
{
    // Static, so the same token meets both environments; the block can run twice only if ending
    // the first one makes the token fresh again.
    static dispatch_once_t once;
    int onceRuns = 0;
    auto listener = make<Heard>();
    // Keeps the first centre alive, so the second cannot be given the same address and the
    // comparison below means something.
    RefPtr<NSNotificationCenter> firstCentre;
    for (int process = 0; process < 2; ++process) {
        SCOPED_TRACE(process);
        ProcessEnvironment environment(onVirtualClock());
        dispatch_once(&once, [&] { ++onceRuns; });
        auto centre = NSNotificationCenter::defaultCenter();
        EXPECT_NE(centre, firstCentre);
        auto application = UIApplication::sharedApplication();
        // Read before the first round turns it to landscape, so the second round would notice an
        // orientation left over.
        EXPECT_EQ(application->statusBarOrientation(), UIInterfaceOrientationPortrait)
            << "as the device is held";
        // In the first round nobody is registered yet; in the second this would reach a listener
        // that had been carried over. Only the post after addObserver counts, hence the total of
        // 1.
        centre->post("Ping");
        if (process == 0) {
            application->setStatusBarOrientation(UIInterfaceOrientationLandscapeLeft);
            centre->addObserver(listener.get(), "heard:"_sel, NSString::create("Ping").get(), nullptr);
            centre->post("Ping");
            firstCentre = centre;
        }
        named<0>();
    }
    EXPECT_EQ(onceRuns, 2) << "each process runs its once-only blocks";
    EXPECT_EQ(listener->count, 1) << "an observer of the first process hears nothing of the second";
}

TEST(ProcessLifetime, AnInnerProcessEndsOnlyWhatItMade)
{
    s_ended.clear();
    {
        ProcessEnvironment outer(onVirtualClock());
        named<0>();
        {
            ProcessEnvironment inner(onVirtualClock());
            // Finds the object the outer environment made, so the end of the inner one leaves it
            // alone and only "second" is recorded.
            named<0>();
            named<1>();
        }
        EXPECT_EQ(s_ended, std::vector<std::string> {"second"});
        // The inner environment's object is gone, so this makes a new one, which belongs to the
        // outer environment and gives the other "second" in the final list.
        named<1>();
    }
    EXPECT_EQ(s_ended, (std::vector<std::string> {"second", "second", "first"}));
}

TEST(ProcessLifetime, WhatIsMadeOutsideAnyProcessLivesOn)
{
    s_ended.clear();
    // Must be the first use of this object, with no environment running, since that is what keeps
    // it from ending with one.
    Named<3>* made = &named<3>();
    {
        ProcessEnvironment environment(onVirtualClock());
        EXPECT_EQ(&named<3>(), made);
    }
    EXPECT_EQ(&named<3>(), made);
    EXPECT_TRUE(s_ended.empty());
}

} // namespace
