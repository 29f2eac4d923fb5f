/*
 * Runs blocks on the main run loop or on two worker threads, with delayed and once-only calls
 * built on top. A queue handle carries only a flag: dispatch_async reads it and forwards to
 * RunLoop::main() or to the process-wide worker pool, which is made at the first submission.
 * Delayed blocks wait on the main run loop, whichever queue they are for. The idle checks at the
 * end look only at a pool that already exists, so asking does not create one.
 */
#include "DispatchQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <runtime/ProcessWide.h>

#include "RunLoop.h"

struct dispatch_queue_s {
    bool isMain;
};

namespace {

dispatch_queue_s s_mainQueue {true};
dispatch_queue_s s_defaultQueue {false};

// Worker threads of the global queue, started at the first block. When the
// process ends, blocks not yet started are dropped and the workers finish
// the ones they run, then stop.
class GlobalQueue {
public:
    GlobalQueue() = default;
    ~GlobalQueue()
    {
        // Declared outside the locked scope, so the captures of dropped blocks are destroyed after
        // the workers are joined and without m_lock held.
        std::deque<dispatch_block_t> dropped;
        {
            std::lock_guard guard(m_lock);
            m_stopping = true;
            dropped.swap(m_blocks);
            // Keeps the count equal to the blocks still running: with 2 running and 3 queued it
            // goes from 5 to 2.
            m_outstanding -= dropped.size();
        }
        m_workAvailable.notify_all();
        for (auto& worker : m_workers)
            worker.join();
    }

    void submit(dispatch_block_t block)
    {
        {
            std::lock_guard guard(m_lock);
            m_blocks.push_back(std::move(block));
            ++m_outstanding;
            startWorkersIfNeeded();
        }
        m_workAvailable.notify_one();
    }

    void waitUntilIdle()
    {
        std::unique_lock guard(m_lock);
        m_idle.wait(guard, [this] { return m_outstanding == 0; });
    }

    bool busy()
    {
        std::lock_guard guard(m_lock);
        return m_outstanding != 0;
    }

private:
    static constexpr size_t workerCount = 2;

    void startWorkersIfNeeded()
    {
        // Called with m_lock held; a new thread waits for that lock in work() until submit
        // releases it.
        while (m_workers.size() < workerCount)
            m_workers.emplace_back([this] { work(); });
    }

    void work()
    {
        for (;;) {
            dispatch_block_t block;
            {
                std::unique_lock guard(m_lock);
                m_workAvailable.wait(guard, [this] { return m_stopping || !m_blocks.empty(); });
                // The wait ends for a queued block or for stopping, so an empty queue here means
                // stopping.
                if (m_blocks.empty())
                    return;
                block = std::move(m_blocks.front());
                m_blocks.pop_front();
            }
            block();
            // Destroys the captures before the count goes down, so whoever waitUntilIdle releases
            // finds them gone, and outside the lock.
            block = nullptr;
            std::lock_guard guard(m_lock);
            if (--m_outstanding == 0)
                m_idle.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_workAvailable;
    std::condition_variable m_idle;
    std::deque<dispatch_block_t> m_blocks;
    size_t m_outstanding {0};
    bool m_stopping {false};
    std::vector<std::thread> m_workers;
};

constinit rt::ProcessWide<GlobalQueue, rt::Ending::Threads> s_globalQueue;

GlobalQueue& globalQueue()
{
    return s_globalQueue.get([] { return GlobalQueue(); });
}

RunLoop::Seconds timeUntil(dispatch_time_t when)
{
    // Otherwise the result is negative for a time already past. With now() at 10.0, 12500000000
    // gives 2.5 seconds.
    if (when == DISPATCH_TIME_NOW)
        return RunLoop::Seconds::zero();
    return RunLoop::Seconds(double(when) / NSEC_PER_SEC - foundation::now());
}

} // namespace

dispatch_queue_t dispatch_get_main_queue()
{
    return &s_mainQueue;
}

dispatch_queue_t dispatch_get_global_queue(long, unsigned long)
{
    return &s_defaultQueue;
}

void dispatch_async(dispatch_queue_t queue, dispatch_block_t block)
{
    if (!queue || !block)
        return;
    if (queue->isMain)
        RunLoop::main().dispatch(std::move(block));
    else
        globalQueue().submit(std::move(block));
}

dispatch_time_t dispatch_time(dispatch_time_t when, int64_t deltaNanoseconds)
{
    if (when == DISPATCH_TIME_FOREVER)
        return when;
    int64_t base = when == DISPATCH_TIME_NOW ? int64_t(foundation::now() * NSEC_PER_SEC) : int64_t(when);
    // Kept at 1 or more, since 0 means DISPATCH_TIME_NOW and a negative sum would wrap to a far
    // future time. At clock 2 s, a delta of -3 s gives 1.
    return dispatch_time_t(std::max<int64_t>(1, base + deltaNanoseconds));
}

void dispatch_after(dispatch_time_t when, dispatch_queue_t queue, dispatch_block_t block)
{
    if (!queue || !block || when == DISPATCH_TIME_FOREVER)
        return;
    if (queue->isMain) {
        RunLoop::main().dispatchAfter(timeUntil(when), std::move(block));
        return;
    }
    // The main loop's clock decides when; the global queue then runs it.
    RunLoop::main().dispatchAfter(timeUntil(when),
        [queue, block = std::move(block)]() mutable { dispatch_async(queue, std::move(block)); });
}

void dispatch_once(dispatch_once_t* predicate, const dispatch_block_t& block)
{
    static_assert(sizeof(dispatch_once_t) == sizeof(std::atomic<long>));
    std::atomic_ref<long> state(*predicate);
    // The predicate holds 0 before the block, 1 while it runs and this value afterwards.
    constexpr long done = ~0l;
    if (state.load(std::memory_order_acquire) == done)
        return;
    long expected = 0;
    // One caller moves 0 to 1 and runs the block. The block must not use the same predicate, or it
    // would wait for itself.
    if (state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
        block();
        // Release pairs with the acquire loads, so callers that see done also see what the block
        // wrote.
        state.store(done, std::memory_order_release);
        state.notify_all();
        // A new process runs the block again.
        rt::atProcessEnd(
            [predicate] { std::atomic_ref<long>(*predicate).store(0, std::memory_order_release); });
        return;
    }
    while ((expected = state.load(std::memory_order_acquire)) != done)
        state.wait(expected, std::memory_order_acquire);
}

namespace foundation {

void waitForGlobalQueue()
{
    if (auto* queue = s_globalQueue.existing())
        queue->waitUntilIdle();
}
bool globalQueueBusy()
{
    auto* queue = s_globalQueue.existing();
    return queue && queue->busy();
}

} // namespace foundation
