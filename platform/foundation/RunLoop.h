#pragma once

// The main run loop of a host process.
//
// Everything the system does happens in turns of this loop on the main thread:
// blocks queued on the main queue, delayed blocks and delayed
// perform-selectors, and notifications delivered from other processes. Any
// thread may queue work; only the main thread runs it.
//
// The loop keeps its own clock. A simulator runs it on the real clock; a test
// switches it to a virtual clock and moves time on explicitly, so that delayed
// work becomes due without anyone waiting:
//
//     RunLoop::main().useVirtualClock(start);
//     ... queue work ...
//     RunLoop::main().runUntilIdle();      // everything due now, and what it queues
//     RunLoop::main().advanceClock(0.1);   // delayed work due within 0.1 s, in order

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

class RunLoop {
public:
    using Block = std::function<void()>;

    // The process's main run loop. The first thread to ask for it is the main thread.
    static RunLoop& main();
    static bool isMainThread();

    // Queues a block for a later turn; safe from any thread.
    void dispatch(Block);
    void dispatchAfter(double delaySeconds, Block);

    // Seconds on the loop's clock (since 2001-01-01 when virtual or real).
    double now() const;
    // From now on time moves only through advanceClock(); starts at the given time.
    void useVirtualClock(double start);
    bool usesVirtualClock() const;

    // Runs every block that is due now, including blocks that those blocks
    // queue for now, and waits for the global queue to finish its work, until
    // nothing is left. Returns the number of blocks run on this loop.
    size_t runUntilIdle();
    // Virtual clock: moves time forward by the given seconds, running delayed
    // work in the order it falls due, each at its own time.
    void advanceClock(double seconds);
    // Real clock: runs until stop() is called, or until the given number of
    // seconds has passed.
    void run();
    void runFor(double seconds);
    void stop();
    // Runs due work until the condition holds, waiting for work that other
    // threads or processes queue, at most the given real seconds. For work
    // that comes from outside (another process); answers the condition.
    bool runUntil(const std::function<bool()>& condition, double timeoutSeconds);

    // Whether any block is waiting, due or not.
    bool hasPendingWork() const;

private:
    RunLoop();
    bool runDueBlock();
    double nextDueTime() const;
    void runRealUntil(double deadline);

    mutable std::mutex m_lock;
    std::condition_variable m_wakeUp;
    // Due time, then order of queueing, keeps blocks of equal time in order.
    std::multimap<std::pair<double, uint64_t>, Block> m_blocks;
    uint64_t m_sequence {0};
    bool m_virtualClock {false};
    double m_virtualNow {0};
    bool m_stopped {false};
};
