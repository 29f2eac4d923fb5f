/*
 * Turns words into points of the screen and plays whole finger gestures there, answering with the
 * views under the finger. Each handler reads its points first, then any duration, and starts the
 * gesture only when all of them are valid. The gestures share one finger, so one that starts while
 * a finger is already down is refused.
 */
#include "Commands.h"

#include <uikit/UIView.h>

#include "Finger.h"
#include "FingerGestures.h"

namespace sim::script {
namespace {

// A point of the screen as held, from two words, or the reason it is not one.
std::optional<CGPoint> pointIn(const Arguments& arguments, size_t at, std::string& why)
{
    // Reads two words from `at` on, so the row's minimum number of arguments must cover both;
    // `why` is written only on failure.
    auto x = arguments.number(at);
    auto y = arguments.number(at + 1);
    CGSize screen = finger::screenSize();
    if (!x || !y) {
        why = "a point is two numbers, X and Y in points";
        return std::nullopt;
    }
    // The far edges are outside: on a screen 320 points wide, 319.5 is accepted and 320 is
    // refused.
    if (*x < 0 || *y < 0 || *x >= screen.width || *y >= screen.height) {
        why = "(" + arguments.text(at) + ", " + arguments.text(at + 1) + ") is off the screen, which is "
            + UIViewFormatNumber(screen.width) + " by " + UIViewFormatNumber(screen.height) + " points";
        return std::nullopt;
    }
    return CGPoint {*x, *y};
}

// What a finger at the point touches: the view, then each view above it up to its window.
Answer viewsAt(CGPoint point)
{
    Answer views = Answer::array();
    for (auto& view : finger::viewsAt(point)) {
        CGRect f = view.frame;
        // The pairs become an object, while the four bare numbers of the frame become an array in
        // the order x, y, width, height.
        views.push_back({{"class", view.className}, {"tag", view.tag},
            {"frame", {f.origin.x, f.origin.y, f.size.width, f.size.height}}});
    }
    return views;
}

Answer touched(CGPoint point, const std::function<bool()>& gesture)
{
    // Taken before the gesture, because the gesture may move or remove the very views it touched.
    Answer views = viewsAt(point);
    if (!gesture())
        return error("a finger is already on the screen");
    return {{"ok", true}, {"touched", std::move(views)}};
}

Answer touch(const Arguments& arguments)
{
    std::string why;
    auto point = pointIn(arguments, 0, why);
    if (!point)
        return error(why);
    return touched(*point, [&] { return gestures::tap(*point); });
}

Answer swipe(const Arguments& arguments)
{
    std::string why;
    auto from = pointIn(arguments, 0, why);
    // A bad first point leaves `to` empty with its reason still in `why`, so the one check below
    // covers both points.
    auto to = from ? pointIn(arguments, 2, why) : std::nullopt;
    if (!to)
        return error(why);
    auto seconds = arguments.count() > 4 ? arguments.number(4) : std::optional<double>(0.25);
    // Zero is refused here though a press allows it: a swipe needs some time to move in.
    if (!seconds || *seconds <= 0 || *seconds > 10)
        return error("a swipe takes more than 0 and at most 10 seconds");
    // "touched" lists what lies under the start of the swipe, not under its end.
    return touched(*from, [&] { return gestures::swipe(*from, *to, *seconds); });
}

Answer press(const Arguments& arguments)
{
    std::string why;
    auto point = pointIn(arguments, 0, why);
    if (!point)
        return error(why);
    auto seconds = arguments.number(2);
    if (!seconds || *seconds < 0 || *seconds > 60)
        return error("a press lasts from 0 to 60 seconds");
    return touched(*point, [&] { return gestures::press(*point, *seconds); });
}

// The same lookup the gestures report, without putting a finger down, which is why its row is
// marked as only reading.
Answer hit(const Arguments& arguments)
{
    std::string why;
    auto point = pointIn(arguments, 0, why);
    if (!point)
        return error(why);
    return {{"views", viewsAt(*point)}};
}

} // namespace

void addFingerCommands(CommandTable& table)
{
    table.add({"touch", "X Y", "tap the screen at a point, in points of the screen as held", 2, 2,
        Effect::Acts, touch});
    table.add({"swipe", "X1 Y1 X2 Y2 [SECONDS]",
        "a finger down at the first point, moving to the second on the clock (0.25 s), and up", 4, 5,
        Effect::Acts, swipe});
    table.add(
        {"press", "X Y SECONDS", "a finger held on a point for the seconds", 3, 3, Effect::Acts, press});
    table.add({"hit", "X Y", "what a finger at the point would touch: the views from it up to its window", 2,
        2, Effect::Reads, hit});
}

} // namespace sim::script
