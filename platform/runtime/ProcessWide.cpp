#include "ProcessWide.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace rt {
namespace {

struct Endings {
    const ProcessLifetime* lifetime;
    std::vector<std::function<void()>> threads;
    std::vector<std::function<void()>> objects;
};

struct Lifetimes {
    std::mutex lock;
    // Innermost last.
    std::vector<Endings> open;
};

Lifetimes& lifetimes()
{
    // Never destroyed: what lives as long as the program may end after it.
    static auto* all = new Lifetimes;
    return *all;
}

Endings* find(Lifetimes& all, const ProcessLifetime* lifetime)
{
    auto found = std::find_if(all.open.begin(), all.open.end(),
        [&](const Endings& endings) { return endings.lifetime == lifetime; });
    return found == all.open.end() ? nullptr : &*found;
}

} // namespace

ProcessLifetime::ProcessLifetime()
{
    auto& all = lifetimes();
    std::lock_guard guard(all.lock);
    all.open.push_back({this, {}, {}});
}

ProcessLifetime::~ProcessLifetime()
{
    end();
    auto& all = lifetimes();
    std::lock_guard guard(all.lock);
    if (all.open.empty() || all.open.back().lifetime != this) {
        std::fputs("A process lifetime ended while one opened after it was still open: environments end in "
                   "the reverse order of starting\n",
            stderr);
        std::abort();
    }
    all.open.pop_back();
}

bool ProcessLifetime::runOne(bool threadsOnly)
{
    std::function<void()> ending;
    {
        auto& all = lifetimes();
        std::lock_guard guard(all.lock);
        Endings* endings = find(all, this);
        if (!endings)
            return false;
        auto& list = !endings->threads.empty() || threadsOnly ? endings->threads : endings->objects;
        if (list.empty())
            return false;
        ending = std::move(list.back());
        list.pop_back();
    }
    // Outside the lock: an ending may make, and so register, another object.
    ending();
    return true;
}

void ProcessLifetime::endThreads()
{
    while (runOne(true)) { }
}

void ProcessLifetime::end()
{
    while (runOne(false)) { }
}

size_t ProcessLifetime::pendingEndings() const
{
    auto& all = lifetimes();
    std::lock_guard guard(all.lock);
    const Endings* endings = find(all, this);
    return endings ? endings->threads.size() + endings->objects.size() : 0;
}

void atProcessEnd(std::function<void()> ending, Ending kind)
{
    auto& all = lifetimes();
    std::lock_guard guard(all.lock);
    if (all.open.empty())
        return;
    auto& innermost = all.open.back();
    (kind == Ending::Threads ? innermost.threads : innermost.objects).push_back(std::move(ending));
}

} // namespace rt
