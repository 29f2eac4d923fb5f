/*
 * Drives the main run loop by hand: a test queues blocks or delayed performs, turns the loop with
 * runUntilIdle, advanceClock or run, then compares what was recorded. The fixture's
 * SimulatedDevice supplies a virtual clock, so delayed work becomes due through advanceClock and
 * not through waiting. Blocks capture the test's locals by reference, so the loop has to drain
 * before those locals go out of scope. Recorder is the message target whose lifetime the perform
 * and queue tests follow.
 */
#include "support/SimulatedDevice.h"

#include <foundation/DispatchQueue.h>
#include <foundation/RunLoop.h>
#include <runtime/ClassBuilder.h>
#include <runtime/MainThread.h>
#include <runtime/WeakPtr.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

class Recorder : public NSObject {
    VM_DECLARE_CLASS(Recorder, NSObject)
public:
    std::vector<std::string> events;
    // Stores the argument's class name, not the argument, so the log itself keeps nothing alive.
    void note(NSObject* argument) { events.push_back(argument ? object_getClassName(argument) : "nil"); }

protected:
    Recorder() = default;
};

} // namespace

VM_DEFINE_CLASS(Recorder)
void Recorder::registerClass(rt::ClassBuilder<Recorder>& b)
{
    b.method<&Recorder::note>("note:");
}

namespace {

using namespace std::chrono_literals;

class RunLoopTest : public testing::Test {
protected:
    static RunLoop& loop() { return RunLoop::main(); }

    // The start value is in seconds; the delay test subtracts it again as 1000000 milliseconds.
    SimulatedDevice device {{.root = SimulatedDevice::Root::None, .virtualClockStart = 1000}};
};

TEST_F(RunLoopTest, MainQueueBlocksRunInOrderInALaterTurn)
{
    std::vector<int> order;
    dispatch_async(dispatch_get_main_queue(), [&] {
        order.push_back(1);
        // Queued while block 1 runs, so it lands behind block 2, which is already waiting.
        dispatch_async(dispatch_get_main_queue(), [&] { order.push_back(3); });
    });
    dispatch_async(dispatch_get_main_queue(), [&] { order.push_back(2); });
    EXPECT_TRUE(order.empty()) << "nothing runs before the loop turns";
    // The count takes in the block queued during the drain: two from here and one nested.
    EXPECT_EQ(loop().runUntilIdle(), 3u);
    EXPECT_EQ(order, (std::vector<int> {1, 2, 3}));
}

TEST_F(RunLoopTest, TheAfterTurnFollowsEachTurnOfRunThatRanSomething)
{
    int turns = 0;
    // The first after-turn queues the block that stops the loop. That block makes a second turn,
    // so run returns with turns at 2.
    loop().setAfterTurn([&] {
        if (++turns == 1)
            loop().dispatch([] { loop().stop(); });
    });
    loop().dispatch([] {});
    loop().dispatch([] {});
    loop().run();
    EXPECT_EQ(turns, 2) << "one for the two blocks, one for the block it queued";
    loop().dispatch([] {});
    loop().runUntilIdle();
    EXPECT_EQ(turns, 2) << "a test's own turns are not followed";
    // The callback refers to a local of this test while the main loop outlives it, so it has to be
    // cleared before returning.
    loop().setAfterTurn(nullptr);
}

TEST_F(RunLoopTest, DelayedWorkRunsWhenTheVirtualClockReachesIt)
{
    std::vector<std::string> order;
    // The 100 ms block is queued before the 10 ms one, so the expected order can only come from
    // due times.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, NSEC_PER_SEC / 10), dispatch_get_main_queue(),
        [&] { order.push_back("0.1"); });
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, NSEC_PER_SEC / 100), dispatch_get_main_queue(),
        [&] { order.push_back("0.01@" + std::to_string(int(foundation::now() * 1000 - 1000000))); });
    loop().dispatchAfter(500ms, [&] { order.push_back("0.5"); });
    loop().runUntilIdle();
    EXPECT_TRUE(order.empty());
    loop().advanceClock(100ms);
    EXPECT_EQ(order, (std::vector<std::string> {"0.01@10", "0.1"}));
    // The clock is now at 490 ms, just short of the 500 ms block.
    loop().advanceClock(390ms);
    EXPECT_EQ(order.size(), 2u);
    loop().advanceClock(10ms);
    EXPECT_EQ(order.back(), "0.5");
}

TEST_F(RunLoopTest, DelayedPerformSelectorKeepsTargetAndArgumentAlive)
{
    WeakPtr<Recorder> weak;
    RefPtr<Recorder> keep;
    {
        auto recorder = make<Recorder>();
        keep = recorder;
        weak = recorder;
        auto argument = make<Recorder>();
        msgSend(recorder, "performSelector:withObject:afterDelay:"_sel, sel_registerName("note:"),
            argument.get(), 0.25);
    }
    loop().advanceClock(200ms);
    EXPECT_TRUE(keep->events.empty());
    keep = nullptr;
    EXPECT_TRUE(weak.get()) << "the pending perform retains its target";
    // A strong reference is taken before the perform fires, as the events could not be read if the
    // perform's release were the last.
    RefPtr<Recorder> target = weak.get();
    loop().advanceClock(50ms);
    // The argument's only other reference ended with the scope above; its class name in place of
    // "nil" shows that it arrived.
    EXPECT_EQ(target->events, (std::vector<std::string> {"Recorder"}));
}

TEST_F(RunLoopTest, GlobalQueueWorkIsAwaitedAndCanReturnToTheMainQueue)
{
    std::atomic<int> done {0};
    std::vector<bool> ranOnMain;
    for (int i = 0; i < 20; ++i) {
        dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [&] {
            EXPECT_FALSE(rt::isMainThread());
            // Blocks may overlap on worker threads, so this count is atomic. The vector is touched
            // on the main queue alone and needs no lock.
            ++done;
            dispatch_async(dispatch_get_main_queue(), [&] { ranOnMain.push_back(rt::isMainThread()); });
        });
    }
    loop().runUntilIdle();
    EXPECT_EQ(done.load(), 20);
    EXPECT_EQ(ranOnMain, std::vector<bool>(20, true));
}

TEST_F(RunLoopTest, ObjectsHandedToTheGlobalQueueAreCountedCorrectly)
{
    WeakPtr<Recorder> weak;
    {
        auto shared = make<Recorder>();
        weak = shared;
        for (int i = 0; i < 64; ++i) {
            // Each of the 64 blocks owns one reference and makes 100 more, so 6400 retain and
            // release pairs can collide. One lost update would free the object early or leak it.
            dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [shared] {
                for (int j = 0; j < 100; ++j)
                    RefPtr<Recorder> copy = shared;
            });
        }
    }
    loop().runUntilIdle();
    EXPECT_FALSE(weak.get()) << "the last block's release destroys the object";
}

TEST_F(RunLoopTest, OnceGuardRunsItsBlockOnceAcrossThreads)
{
    // dispatch_once needs a predicate in static storage that starts at zero.
    static dispatch_once_t predicate;
    std::atomic<int> runs {0};
    for (int i = 0; i < 8; ++i)
        dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0),
            [&] { dispatch_once(&predicate, [&] { ++runs; }); });
    // The main thread competes with the eight queued callers; whichever comes first runs the
    // block.
    dispatch_once(&predicate, [&] { ++runs; });
    loop().runUntilIdle();
    EXPECT_EQ(runs.load(), 1);
}

} // namespace
