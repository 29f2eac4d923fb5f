/*
 * Keeps the main thread's id in one atomic that any thread can compare itself with; a default id
 * means none is bound.
 */
#include "MainThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace rt {
namespace {

std::atomic<std::thread::id> s_mainThread;

} // namespace

std::thread::id bindMainThread(std::thread::id thread)
{
    return s_mainThread.exchange(thread);
}

bool isMainThread()
{
    auto bound = s_mainThread.load();
    return bound != std::thread::id() && bound == std::this_thread::get_id();
}

void mainThreadCheckFailed(const char* operation)
{
    // Tells a call on the wrong thread from a process that never bound one.
    bool bound = s_mainThread.load() != std::thread::id();
    std::fprintf(stderr, "%s must be called from the main thread%s\n", operation,
        bound ? "" : " (no main thread is bound: start a process environment first)");
    std::fflush(stderr);
    std::abort();
}

} // namespace rt
