#pragma once

// Objects a process keeps for its whole life, and the lifetime that ends them.
//
// A simulated process is a ProcessEnvironment, which opens a ProcessLifetime
// when it starts. Whatever is process-wide (the run loop, the notification
// centres, the shared controllers, the plug-in's state, caches) registers its
// ending with the innermost lifetime open when it is made, and ending the
// lifetime ends them all, as the end of a process would: first the objects
// that own threads (the global queue's workers, the Darwin receiver), so that
// no thread runs into what is torn down after it, then every other object,
// each group newest first. The next process starts from nothing.
//
//     RunLoop& RunLoop::main()
//     {
//         static constinit rt::ProcessWide<RunLoop> loop;
//         return loop.get([] { return RunLoop(); });
//     }
//
// A ProcessWide makes its object once, whichever thread asks first, and the
// others wait for it; the lifetime that ends the object re-arms it. The
// platform's once-only guard (dispatch_once) is re-armed the same way, and a
// shared object made under one says so:
//
//     dispatch_once(&once, [] {
//         shared = makeShared().leakRef();
//         rt::releaseAtProcessEnd(shared);
//     });
//
// What is made while no lifetime is open lives as long as the program.
// Lifetimes nest (a host booted inside a test's environment) and end in the
// reverse order of opening, on the main thread of their process.

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>

namespace rt {

enum class Ending {
    Object,
    // Ends before every object: its threads may reach any of them.
    Threads,
};

class ProcessLifetime {
public:
    ProcessLifetime();
    // Ends what is left, then the enclosing lifetime is the innermost again.
    ~ProcessLifetime();
    ProcessLifetime(const ProcessLifetime&) = delete;
    ProcessLifetime& operator=(const ProcessLifetime&) = delete;

    // Runs the endings of the objects that own threads.
    void endThreads();
    // Runs every ending, threads' first; also those of objects made meanwhile.
    void end();

    // The number of endings waiting, for a test.
    size_t pendingEndings() const;

private:
    bool runOne(bool threadsOnly);
};

// Registers an ending with the innermost open lifetime; without one, nothing
// is registered and the object lives as long as the program. Safe from any
// thread.
void atProcessEnd(std::function<void()>, Ending = Ending::Object);

// Releases the object in `slot` when the process ends, and clears the slot;
// for a shared object held in a static pointer.
template <typename T> void releaseAtProcessEnd(T*& slot)
{
    atProcessEnd([&slot] {
        if (T* object = std::exchange(slot, nullptr))
            object->release();
    });
}

template <typename T, Ending kind = Ending::Object> class ProcessWide {
public:
    constexpr ProcessWide() = default;
    ProcessWide(const ProcessWide&) = delete;
    ProcessWide& operator=(const ProcessWide&) = delete;

    // The object, made by `make` (which returns a T) on first use.
    template <typename Make> T& get(Make&& make)
    {
        if (T* object = m_object.load(std::memory_order_acquire))
            return *object;
        std::lock_guard guard(m_lock);
        if (T* object = m_object.load(std::memory_order_relaxed))
            return *object;
        T* object = new T(make());
        m_object.store(object, std::memory_order_release);
        atProcessEnd([this] { end(); }, kind);
        return *object;
    }
    T& get()
    {
        return get([] { return T(); });
    }

    // The object when it has been made, without making it.
    T* existing() const { return m_object.load(std::memory_order_acquire); }

private:
    void end()
    {
        T* object;
        {
            std::lock_guard guard(m_lock);
            object = m_object.exchange(nullptr, std::memory_order_acq_rel);
        }
        // Outside the lock: ending an object may make another.
        delete object;
    }

    std::atomic<T*> m_object {nullptr};
    std::mutex m_lock;
};

} // namespace rt
