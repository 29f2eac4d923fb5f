#pragma once

// The main run loop of a host process.
//
// Everything the system does happens in turns of this loop on the main thread:
// blocks queued on the main queue, delayed blocks and delayed
// perform-selectors, and notifications delivered from other processes. Any
// thread may queue work; only the main thread (MainThread.h) runs it, and
// running it from another thread fails the main-thread check.
//
// The loop reads the process's one clock (Clock.h). A simulator runs it on
// the real clock; a test makes the clock virtual and moves time on through
// the loop, so that delayed work becomes due without anyone waiting:
//
//     foundation::useVirtualClock(start);
//     ... queue work ...
//     RunLoop::main().runUntilIdle();      // everything due now, and what it queues
//     RunLoop::main().advanceClock(100ms); // delayed work due within 0.1 s, in order

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "Clock.h"

class RunLoop {
public:
    using Block = std::function<void()>;
    using Seconds = foundation::Seconds;

    // The process's main run loop.
    static RunLoop& main();

    // Queues a block for a later turn; safe from any thread.
    void dispatch(Block);
    void dispatchAfter(Seconds delay, Block);

    // Runs every block that is due now, including blocks that those blocks
    // queue for now, and waits for the global queue to finish its work, until
    // nothing is left. Returns the number of blocks run on this loop.
    size_t runUntilIdle();
    // Virtual clock: moves time forward by the given seconds, running delayed
    // work in the order it falls due, each at its own time.
    void advanceClock(Seconds);
    // Runs until stop() is called, or until the given real time has passed.
    void run();
    void runFor(Seconds);
    // Safe from any thread.
    void stop();
    // Runs due work until the condition holds, waiting for work that other
    // threads or processes queue, at most the given real time. For work
    // that comes from outside (another process); answers the condition.
    bool runUntil(const std::function<bool()>& condition, Seconds timeout);

    // Called on the main thread whenever run() or runFor() has run the blocks
    // that were due, before it waits again: for a host that shows what they
    // changed. Blocks it queues are run in the next turn.
    void setAfterTurn(Block);

    // Whether any block is waiting, due or not.
    bool hasPendingWork() const;
    // Drops every waiting block, for an environment that ends.
    void discardPendingWork();

private:
    RunLoop() = default;
    bool runDueBlock();
    double nextDueTime() const;
    bool hasDueBlock() const;
    void runRealUntil(std::optional<std::chrono::steady_clock::time_point> deadline);

    mutable std::mutex m_lock;
    std::condition_variable m_wakeUp;
    // Due time, then order of queueing, keeps blocks of equal time in order.
    std::multimap<std::pair<double, uint64_t>, Block> m_blocks;
    uint64_t m_sequence {0};
    bool m_stopped {false};
    Block m_afterTurn; // main thread only
};
