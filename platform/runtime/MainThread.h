#pragma once

// The process's main thread. It is bound explicitly, when the process
// environment starts (a host's booting thread, a test's own thread), never
// guessed from whichever thread asks first. Code that only the main thread
// may run checks it at its entry points, in one line:
//
//     void UIView::setFrame(CGRect frame)
//     {
//         rt::assertIsMainThread();
//         ...
//
// A debug build aborts when the check fails, with a message that names the
// function; a release build checks nothing. Work that arrives on another
// thread moves to the main thread through the main run loop.

#include <source_location>
#include <thread>

namespace rt {

// Makes the given thread the main thread and answers the one bound before
// (a default id when none was), so that the caller can put it back. A default
// id unbinds.
std::thread::id bindMainThread(std::thread::id = std::this_thread::get_id());
// False on every thread while none is bound.
bool isMainThread();

[[noreturn]] void mainThreadCheckFailed(const char* operation);

inline void assertIsMainThread([[maybe_unused]] std::source_location where = std::source_location::current())
{
#ifndef NDEBUG
    if (!isMainThread())
        mainThreadCheckFailed(where.function_name());
#endif
}

} // namespace rt
