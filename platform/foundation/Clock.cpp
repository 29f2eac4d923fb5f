#include "Clock.h"

#include <chrono>
#include <memory>
#include <mutex>

namespace foundation {
namespace {

constexpr double secondsFrom1970To2001 = 978307200.0;

struct ClockState {
    std::mutex lock;
    std::shared_ptr<const std::function<double()>> clock;
};

ClockState& state()
{
    static auto* s = new ClockState;
    return *s;
}

double systemNow()
{
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count() - secondsFrom1970To2001;
}

} // namespace

double now()
{
    std::shared_ptr<const std::function<double()>> clock;
    {
        std::lock_guard guard(state().lock);
        clock = state().clock;
    }
    // Called outside the lock: a clock may itself ask for the time.
    return clock ? (*clock)() : systemNow();
}

void setClock(std::function<double()> clock)
{
    auto replacement = clock ? std::make_shared<const std::function<double()>>(std::move(clock)) : nullptr;
    std::lock_guard guard(state().lock);
    state().clock = std::move(replacement);
}

} // namespace foundation
