"""How quickly the served page answers, measured in the browser.

    VELMORA_SIM=build-release/bin/velmora-sim /usr/bin/python3 bench/browser/measure_page.py

From a click to the new frame shown (performance.now() when the click is
dispatched and when the frame's picture has been decoded and put on the
page): the median and the spread over alternate Lock and Home presses; then
the frames per second shown while the recent-calls list is dragged with the
mouse. Prints the figures; asserts nothing.
"""

import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "serve", "browser"))
import harness  # noqa: E402

CLICKS = int(os.environ.get("CLICKS", "40"))

# Presses the button and answers the milliseconds until the next frame shows.
CLICK_TO_FRAME = """
const [name, done] = arguments;
const before = velmora.framesShown;
const start = performance.now();
document.querySelector('[data-button="' + name + '"]').click();
const wait = () => velmora.framesShown > before ? done(velmora.shownAt - start) : requestAnimationFrame(wait);
wait();
"""


def click_latencies(page):
    times = []
    for i in range(CLICKS):
        times.append(page.browser.execute_async_script(CLICK_TO_FRAME, "lock" if i % 2 == 0 else "home"))
    return times


# Drags the list up and down for the seconds with a pointer that moves at
# every animation frame of the page (60 a second), as a person's mouse does;
# answers the frames shown and the touches sent, each a second.
DRAG = """
const [seconds, done] = arguments;
const image = document.getElementById("screen");
const box = image.getBoundingClientRect();
const at = (y) => ({clientX: box.left + 187, clientY: box.top + y, pointerId: 7, button: 0, buttons: 1,
                    bubbles: true, isPrimary: true});
image.dispatchEvent(new PointerEvent("pointerdown", at(300)));
const start = performance.now(), frames = velmora.framesShown, touches = velmora.touchesSent || 0;
const step = (now) => {
  const t = (now - start) / 1000;
  if (t < seconds) {
    image.dispatchEvent(new PointerEvent("pointermove", at(300 + 120 * Math.sin(t * Math.PI))));
    requestAnimationFrame(step);
    return;
  }
  image.dispatchEvent(new PointerEvent("pointerup", at(300)));
  done([(velmora.framesShown - frames) / t, (velmora.touchesSent - touches) / t]);
};
requestAnimationFrame(step);
"""


def drag_rate(page):
    """Frames shown and touches sent a second while the list is dragged."""
    page.drag((187, 2), (187, 400), steps=10)
    page.wait_for_state(lambda s: s["nc"]["shown"], "the centre pulled down")
    x, y, w, h = page.find_view(lambda v: v["class"] == "UISegmentedControl", "the header's segments")
    page.click_at(x + w * 5 / 6, y + h / 2)
    page.wait_for_state(lambda s: s["nc"]["selected"] == "Recents", "Recents")
    return page.browser.execute_async_script(DRAG, 4)


def main():
    device = harness.ServedDevice()
    browser = harness.chromium()
    try:
        page = harness.Page(browser, device)
        times = click_latencies(page)
        quartiles = statistics.quantiles(times, n=4)
        print("click to frame: median %.1f ms (quartiles %.1f to %.1f, %d clicks)"
              % (statistics.median(times), quartiles[0], quartiles[2], len(times)))
        if os.environ.get("DRAG", "1") == "1":
            frames, touches = drag_rate(page)
            print("list drag: %.1f frames a second shown, %.1f touches a second sent" % (frames, touches))
    finally:
        harness.close(browser)
        device.stop()
        device.remove()


if __name__ == "__main__":
    main()
