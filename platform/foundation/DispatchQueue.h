#pragma once

// The platform's queues: the main queue (blocks for the main run loop) and the
// global queue of default priority (served by worker threads, which stop when
// the process ends), with delayed blocks and once-only guards.

#include <cstdint>
#include <functional>

struct dispatch_queue_s;
using dispatch_queue_t = dispatch_queue_s*;
using dispatch_block_t = std::function<void()>;
using dispatch_time_t = uint64_t;
using dispatch_once_t = long;

inline constexpr dispatch_time_t DISPATCH_TIME_NOW = 0;
inline constexpr dispatch_time_t DISPATCH_TIME_FOREVER = ~0ull;
inline constexpr long DISPATCH_QUEUE_PRIORITY_HIGH = 2;
inline constexpr long DISPATCH_QUEUE_PRIORITY_DEFAULT = 0;
inline constexpr long DISPATCH_QUEUE_PRIORITY_LOW = -2;
inline constexpr long DISPATCH_QUEUE_PRIORITY_BACKGROUND = INT16_MIN;
inline constexpr uint64_t NSEC_PER_SEC = 1000000000ull;

dispatch_queue_t dispatch_get_main_queue();
// Every priority is served by the same workers; only the default one is used.
dispatch_queue_t dispatch_get_global_queue(long priority, unsigned long flags);

void dispatch_async(dispatch_queue_t, dispatch_block_t);
// A time on the process clock (Clock.h), nanoseconds after the given one.
dispatch_time_t dispatch_time(dispatch_time_t when, int64_t deltaNanoseconds);
void dispatch_after(dispatch_time_t when, dispatch_queue_t, dispatch_block_t);
// Runs the block once per predicate in the process; other callers wait for it.
// The predicate lives in global or static storage, as the platform requires;
// the process's end re-arms it, so that the next process runs the block again.
void dispatch_once(dispatch_once_t* predicate, const dispatch_block_t&);

namespace foundation {

// Blocks until the global queue has run everything it was given; used by the
// run loop to reach an idle state.
void waitForGlobalQueue();
// Whether the global queue has work queued or running.
bool globalQueueBusy();

} // namespace foundation
