#pragma once

// How an HTTP thread has the home screen do something: views, controls and
// the plug-in belong to the main thread, so the work is queued on the main
// run loop and the HTTP thread waits for its answer. Nothing comes back when
// the loop has not run it in time (it is stopping, or stuck); the work may
// still run later, so it holds what it uses by value.
//
//     auto answer = onMainThread<Answer>([words] { return table.run(words); });

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include <foundation/RunLoop.h>

namespace sim::serve {

inline constexpr std::chrono::seconds mainThreadTimeout {10};

template <typename Result>
std::optional<Result> onMainThread(
    std::function<Result()> work, std::chrono::milliseconds timeout = mainThreadTimeout)
{
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> answer = promise->get_future();
    RunLoop::main().dispatch([promise, work = std::move(work)] { promise->set_value(work()); });
    if (answer.wait_for(timeout) != std::future_status::ready)
        return std::nullopt;
    try {
        return answer.get();
    } catch (const std::future_error&) { // dropped by a loop that ended
        return std::nullopt;
    }
}

} // namespace sim::serve
