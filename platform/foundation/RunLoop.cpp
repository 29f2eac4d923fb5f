#include "RunLoop.h"

#include <chrono>

#include "DispatchQueue.h"

namespace {

std::thread::id& mainThreadId()
{
    static std::thread::id id;
    return id;
}

double realNow()
{
    using namespace std::chrono;
    constexpr double secondsFrom1970To2001 = 978307200;
    return duration<double>(system_clock::now().time_since_epoch()).count() - secondsFrom1970To2001;
}

} // namespace

RunLoop::RunLoop()
{
    mainThreadId() = std::this_thread::get_id();
}

RunLoop& RunLoop::main()
{
    // Never destroyed: worker threads may still queue work at exit.
    static RunLoop* loop = new RunLoop;
    return *loop;
}

bool RunLoop::isMainThread()
{
    main();
    return std::this_thread::get_id() == mainThreadId();
}

void RunLoop::dispatch(Block block)
{
    dispatchAfter(0, std::move(block));
}

void RunLoop::dispatchAfter(double delaySeconds, Block block)
{
    if (!block)
        return;
    double due = now() + std::max(0.0, delaySeconds);
    {
        std::lock_guard guard(m_lock);
        m_blocks.emplace(std::make_pair(due, m_sequence++), std::move(block));
    }
    m_wakeUp.notify_all();
}

double RunLoop::now() const
{
    std::lock_guard guard(m_lock);
    return m_virtualClock ? m_virtualNow : realNow();
}

void RunLoop::useVirtualClock(double start)
{
    std::lock_guard guard(m_lock);
    m_virtualClock = true;
    m_virtualNow = start;
}

bool RunLoop::usesVirtualClock() const
{
    std::lock_guard guard(m_lock);
    return m_virtualClock;
}

bool RunLoop::hasPendingWork() const
{
    std::lock_guard guard(m_lock);
    return !m_blocks.empty();
}

bool RunLoop::runDueBlock()
{
    Block block;
    {
        std::lock_guard guard(m_lock);
        double current = m_virtualClock ? m_virtualNow : realNow();
        auto first = m_blocks.begin();
        if (first == m_blocks.end() || first->first.first > current)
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

size_t RunLoop::runUntilIdle()
{
    size_t count = 0;
    for (;;) {
        while (runDueBlock())
            ++count;
        if (!foundation::globalQueueBusy())
            break;
        foundation::waitForGlobalQueue();
    }
    return count;
}

void RunLoop::advanceClock(double seconds)
{
    double target = now() + seconds;
    runUntilIdle();
    for (;;) {
        double due = nextDueTime();
        if (due < 0 || due > target)
            break;
        {
            std::lock_guard guard(m_lock);
            m_virtualNow = std::max(m_virtualNow, due);
        }
        runUntilIdle();
    }
    {
        std::lock_guard guard(m_lock);
        m_virtualNow = std::max(m_virtualNow, target);
    }
    runUntilIdle();
}

void RunLoop::runRealUntil(double deadline)
{
    {
        std::lock_guard guard(m_lock);
        m_stopped = false;
    }
    for (;;) {
        while (runDueBlock()) { }
        std::unique_lock guard(m_lock);
        if (m_stopped)
            return;
        double current = realNow();
        if (deadline >= 0 && current >= deadline)
            return;
        double wakeAt = m_blocks.empty() ? deadline : m_blocks.begin()->first.first;
        if (deadline >= 0)
            wakeAt = std::min(wakeAt, deadline);
        if (wakeAt < 0)
            m_wakeUp.wait(guard);
        else if (wakeAt > current)
            m_wakeUp.wait_for(guard, std::chrono::duration<double>(wakeAt - current));
    }
}

void RunLoop::run()
{
    runRealUntil(-1);
}

void RunLoop::runFor(double seconds)
{
    runRealUntil(realNow() + seconds);
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double timeoutSeconds)
{
    using Clock = std::chrono::steady_clock;
    auto seconds = [](double value) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(value));
    };
    Clock::time_point deadline = Clock::now() + seconds(timeoutSeconds);
    for (;;) {
        runUntilIdle();
        if (condition())
            return true;
        std::unique_lock guard(m_lock);
        // Re-read the clock at each wake-up: work queued during the wait is due then.
        auto isDue = [&] {
            double current = m_virtualClock ? m_virtualNow : realNow();
            return !m_blocks.empty() && m_blocks.begin()->first.first <= current;
        };
        Clock::time_point wakeAt = deadline;
        if (!m_virtualClock && !m_blocks.empty())
            wakeAt = std::min(
                wakeAt, Clock::now() + seconds(std::max(0.0, m_blocks.begin()->first.first - realNow())));
        if (!m_wakeUp.wait_until(guard, wakeAt, isDue) && Clock::now() >= deadline)
            return condition();
    }
}

void RunLoop::stop()
{
    {
        std::lock_guard guard(m_lock);
        m_stopped = true;
    }
    m_wakeUp.notify_all();
}
