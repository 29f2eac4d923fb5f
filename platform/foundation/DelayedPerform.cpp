// Delayed perform-selector on every object: the receiver and the argument are
// kept alive until the message has been sent on the main run loop.

#include <runtime/ClassBuilder.h>

#include "RunLoop.h"

namespace {

void performAfterDelay(id self, SEL, SEL selector, id argument, double delay)
{
    RunLoop::main().dispatchAfter(RunLoop::Seconds(delay),
        [target = RefPtr<NSObject>(self), selector, object = RefPtr<NSObject>(argument)] {
            msgSend<RefPtr<NSObject>>(target, "performSelector:withObject:"_sel, selector, object.get());
        });
}

[[maybe_unused]] const bool s_categoryAdded = rt::addCategory<NSObject>([](rt::ClassBuilder<NSObject>& b) {
    b.implementation<&performAfterDelay>("performSelector:withObject:afterDelay:");
});

} // namespace
