/*
 * Keeps blocks in a map sorted by due time and runs them one at a time on the main thread. Any
 * thread adds to the map under m_lock, and runDueBlock takes the earliest due block out and calls
 * it; the functions that run the loop all drain the map through it. Due times are read from
 * foundation::now(), which may be virtual, while deadlines and waits use the steady clock, so a
 * wait has to turn one into the other.
 */
#include "RunLoop.h"

#include <runtime/MainThread.h>
#include <runtime/ProcessWide.h>

#include "DispatchQueue.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

SteadyClock::duration steady(RunLoop::Seconds seconds)
{
    return std::chrono::duration_cast<SteadyClock::duration>(seconds);
}

} // namespace

RunLoop& RunLoop::main()
{
    // Ends with the process, after the threads that queue work on it.
    static constinit rt::ProcessWide<RunLoop> loop;
    return loop.get([] { return RunLoop(); });
}

void RunLoop::dispatch(Block block)
{
    dispatchAfter(Seconds::zero(), std::move(block));
}

void RunLoop::dispatchAfter(Seconds delay, Block block)
{
    // Calling an empty std::function throws, so an empty block is dropped here rather than met
    // later in runDueBlock.
    if (!block)
        return;
    // A negative delay counts as none: at 10.0 a delay of 0.5 is due at 10.5, and a delay of -3 at
    // 10.0.
    double due = foundation::now() + std::max(0.0, delay.count());
    {
        std::lock_guard guard(m_lock);
        m_blocks.emplace(std::make_pair(due, m_sequence++), std::move(block));
    }
    m_wakeUp.notify_all();
}

bool RunLoop::hasPendingWork() const
{
    std::lock_guard guard(m_lock);
    return !m_blocks.empty();
}

// The swap empties the queue in one step, so blocks queued while the old ones are destroyed land
// in the new map and stay pending.
void RunLoop::discardPendingWork()
{
    rt::assertIsMainThread();
    decltype(m_blocks) discarded;
    {
        std::lock_guard guard(m_lock);
        discarded.swap(m_blocks);
    }
    // Destroyed outside the lock: a block's captures may queue more work.
}

bool RunLoop::runDueBlock()
{
    // Taken out of the map under the lock but called after it is released: the block may itself
    // call dispatch, which takes the same non-recursive mutex. As it is erased first, a loop run
    // from inside the block cannot run it again.
    Block block;
    {
        std::lock_guard guard(m_lock);
        auto first = m_blocks.begin();
        if (first == m_blocks.end() || first->first.first > foundation::now())
            return false;
        block = std::move(first->second);
        m_blocks.erase(first);
    }
    block();
    return true;
}

double RunLoop::nextDueTime() const
{
    std::lock_guard guard(m_lock);
    return m_blocks.empty() ? -1 : m_blocks.begin()->first.first;
}

// The caller must hold m_lock. The wait predicates call this with the mutex already locked, so it
// must not lock it again.
bool RunLoop::hasDueBlock() const
{
    return !m_blocks.empty() && m_blocks.begin()->first.first <= foundation::now();
}

size_t RunLoop::runUntilIdle()
{
    rt::assertIsMainThread();
    size_t count = 0;
    for (;;) {
        // Asked before the pass: global work that ends during the pass may
        // queue a block here just after the pass looked, and must not be
        // taken for idle.
        bool busy = foundation::globalQueueBusy();
        bool ran = false;
        while (runDueBlock()) {
            ++count;
            ran = true;
        }
        // Idle means a pass that began with the global queue quiet and ran nothing. Any other pass
        // may have led to new work, so another follows.
        if (!busy && !ran)
            break;
        if (busy)
            foundation::waitForGlobalQueue();
    }
    return count;
}

void RunLoop::advanceClock(Seconds seconds)
{
    rt::assertIsMainThread();
    // The target is fixed before any block runs. Advancing by 1 from 10.0, a block due at 10.3
    // that queues another 0.5 later has that one run at 10.8 in the same call, while a block due
    // at 11.2 keeps waiting.
    double target = foundation::now() + seconds.count();
    runUntilIdle();
    for (;;) {
        double due = nextDueTime();
        if (due < 0 || due > target)
            break;
        foundation::advanceVirtualClockTo(due);
        runUntilIdle();
    }
    foundation::advanceVirtualClockTo(target);
    runUntilIdle();
}

void RunLoop::runRealUntil(std::optional<SteadyClock::time_point> deadline)
{
    rt::assertIsMainThread();
    {
        // Forgets a stop() made before this call; only a later one ends the loop.
        std::lock_guard guard(m_lock);
        m_stopped = false;
    }
    for (;;) {
        bool ran = false;
        while (runDueBlock())
            ran = true;
        if (ran && m_afterTurn)
            m_afterTurn();
        std::unique_lock guard(m_lock);
        // Checked after the due blocks have run, so even a deadline already past allows one drain.
        if (m_stopped || (deadline && SteadyClock::now() >= *deadline))
            return;
        auto wakeAt = deadline;
        // Waiting does not move a virtual clock, so a delayed block sets a wake-up time only on
        // the real one. With the first block due in 0.25 s and the deadline 1 s away, the wake-up
        // is set for 0.25 s.
        if (!m_blocks.empty() && !foundation::usesVirtualClock()) {
            auto untilDue
                = SteadyClock::now() + steady(Seconds(m_blocks.begin()->first.first - foundation::now()));
            wakeAt = wakeAt ? std::min(*wakeAt, untilDue) : untilDue;
        }
        auto ready = [&] { return m_stopped || hasDueBlock(); };
        if (wakeAt)
            m_wakeUp.wait_until(guard, *wakeAt, ready);
        else
            m_wakeUp.wait(guard, ready);
    }
}

void RunLoop::run()
{
    runRealUntil(std::nullopt);
}

void RunLoop::runFor(Seconds seconds)
{
    runRealUntil(SteadyClock::now() + steady(seconds));
}

bool RunLoop::runUntil(const std::function<bool()>& condition, Seconds timeout)
{
    rt::assertIsMainThread();
    SteadyClock::time_point deadline = SteadyClock::now() + steady(timeout);
    for (;;) {
        // Work runs and the condition is asked before the time is looked at, so a timeout of zero
        // still gets one pass.
        runUntilIdle();
        if (condition())
            return true;
        std::unique_lock guard(m_lock);
        SteadyClock::time_point wakeAt = deadline;
        if (!foundation::usesVirtualClock() && !m_blocks.empty())
            wakeAt = std::min(wakeAt,
                SteadyClock::now()
                    + steady(Seconds(std::max(0.0, m_blocks.begin()->first.first - foundation::now()))));
        // Re-read the clock at each wake-up: work queued during the wait is due then.
        if (!m_wakeUp.wait_until(guard, wakeAt, [&] { return hasDueBlock(); })
            && SteadyClock::now() >= deadline)
            return condition();
    }
}

// An empty block turns the hook off, as runRealUntil tests it before each call.
void RunLoop::setAfterTurn(Block block)
{
    rt::assertIsMainThread();
    m_afterTurn = std::move(block);
}

void RunLoop::stop()
{
    {
        // Set under the lock, so that a loop between testing the flag and falling asleep cannot
        // miss the wake-up.
        std::lock_guard guard(m_lock);
        m_stopped = true;
    }
    m_wakeUp.notify_all();
}
