#include "Commands.h"

#include <foundation/Clock.h>
#include <foundation/RunLoop.h>

#include "Finger.h"
#include "Rendering.h"
#include "ViewTree.h"

namespace sim::script {
namespace {

// A finger's step between two events, as a screen reports them.
constexpr foundation::Seconds fingerStep {1.0 / 60};

std::optional<CGPoint> pointOnScreen(const Arguments& arguments)
{
    auto x = arguments.number(0);
    auto y = arguments.number(1);
    CGSize screen = finger::screenSize();
    if (!x || !y || *x < 0 || *y < 0 || *x >= screen.width || *y >= screen.height)
        return std::nullopt;
    return CGPoint {*x, *y};
}

std::string screenText()
{
    CGSize screen = finger::screenSize();
    return std::to_string(int(screen.width)) + " by " + std::to_string(int(screen.height));
}

// The clock moves a step with the finger, so that what a person's finger
// takes time for (a tap, a drag) takes it on a script's clock too.
void step()
{
    if (foundation::usesVirtualClock())
        RunLoop::main().advanceClock(fingerStep);
    else
        RunLoop::main().runUntilIdle();
}

Answer fingerAt(const Arguments& arguments, bool (*act)(CGPoint), const char* refusal)
{
    auto point = pointOnScreen(arguments);
    if (!point)
        return error("a point of the screen, which is " + screenText() + " points as held");
    if (!act(*point))
        return error(refusal);
    step();
    return ok();
}

Answer fingerUp(const Arguments&)
{
    if (!finger::up())
        return error("no finger is on the screen");
    return ok();
}

// The whole screen's views with their places on it, for finding where to touch.
Answer tree(const Arguments&)
{
    Answer views;
    useScreen([&](UIView* screen) { views = viewTree(screen); });
    return {{"views", std::move(views)}};
}

} // namespace

void addFingerStepCommands(CommandTable& table)
{
    table.add({"finger down", "X Y", "a finger comes down at the point of the screen as held, in points", 2,
        2, Effect::MovesClock, [](const Arguments& arguments) {
            return fingerAt(arguments, finger::down, "a finger is already on the screen");
        }});
    table.add({"finger move", "X Y", "the finger on the screen moves to the point", 2, 2, Effect::MovesClock,
        [](const Arguments& arguments) {
            return fingerAt(arguments, finger::move, "no finger is on the screen");
        }});
    table.add({"finger up", "", "the finger lifts", 0, 0, Effect::Acts, fingerUp});
    table.add(
        {"tree", "", "the screen's views, each with its class, frame, place on the screen, tag and line", 0,
            0, Effect::Reads, tree});
}

} // namespace sim::script
