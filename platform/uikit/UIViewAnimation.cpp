/*
 * Adds three animation messages to UIView's class, which all end in one helper: it runs the block,
 * at once or after a delay, then queues the completion on the main run loop. One process-wide
 * counter goes up when a block has run and down when its completion is due, so an animation still
 * waiting out its delay is not in the count.
 */
#include "UIViewAnimation.h"

#include <runtime/ClassBuilder.h>
#include <runtime/MainThread.h>
#include <runtime/ProcessWide.h>

#include <foundation/RunLoop.h>

#include <atomic>

#include "UIView.h"

namespace {

// Animations whose completion waits on the run loop, which the process's end drops.
std::atomic<size_t>& pending()
{
    static constinit rt::ProcessWide<std::atomic<size_t>> count;
    return count.get();
}

// Takes the delay before the duration, the reverse of the order in the message, so the callers
// below swap the two.
void animate(Class, SEL, NSTimeInterval delay, NSTimeInterval duration,
    const UIViewAnimationsBlock& animations, UIViewAnimationCompletion completion)
{
    rt::assertIsMainThread();
    auto run = [animations, completion = std::move(completion), duration]() mutable {
        if (animations)
            animations();
        ++pending();
        RunLoop::main().dispatchAfter(
            RunLoop::Seconds(std::max(0.0, duration)), [completion = std::move(completion)] {
                // Counted down before the completion is called, so a completion that reads the
                // count no longer finds its own animation in it.
                --pending();
                if (completion)
                    completion(true);
            });
    };
    // The duration starts only when the block has run: a delay of 0.2 and a duration of 0.3
    // complete after about 0.5 seconds.
    if (delay > 0)
        RunLoop::main().dispatchAfter(RunLoop::Seconds(delay), std::move(run));
    else
        run();
}

void animateWithDurationDelayOptions(Class cls, SEL sel, NSTimeInterval duration, NSTimeInterval delay,
    NSUInteger, UIViewAnimationsBlock animations, UIViewAnimationCompletion completion)
{
    animate(cls, sel, delay, duration, animations, std::move(completion));
}

void animateWithDurationCompletion(Class cls, SEL sel, NSTimeInterval duration,
    UIViewAnimationsBlock animations, UIViewAnimationCompletion completion)
{
    animate(cls, sel, 0, duration, animations, std::move(completion));
}

void animateWithDuration(Class cls, SEL sel, NSTimeInterval duration, UIViewAnimationsBlock animations)
{
    animate(cls, sel, 0, duration, animations, {});
}

// Registered on UIView's metaclass when the library loads.
[[maybe_unused]] const bool s_categoryAdded = rt::addCategory<UIView>([](rt::ClassBuilder<UIView>& b) {
    b.classImplementation<&animateWithDuration>("animateWithDuration:animations:");
    b.classImplementation<&animateWithDurationCompletion>("animateWithDuration:animations:completion:");
    b.classImplementation<&animateWithDurationDelayOptions>(
        "animateWithDuration:delay:options:animations:completion:");
});

} // namespace

void UIViewAnimate(
    NSTimeInterval duration, UIViewAnimationsBlock animations, UIViewAnimationCompletion completion)
{
    msgSend(UIView::classObject(), "animateWithDuration:animations:completion:"_sel, duration, animations,
        completion);
}

size_t UIViewPendingAnimationCount()
{
    return pending().load();
}
