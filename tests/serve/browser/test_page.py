"""The served page in a real browser: what a person does there, and what the
device then shows and opens."""

import http.server
import os
import signal
import threading
import unittest
import urllib.request

from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

import harness


class PageTest(unittest.TestCase):
    # The device options a test boots with, by its name.
    DEVICES = {"test_the_buttons_and_keys_beside_the_screen": ("--passcode", "1234")}

    def setUp(self):
        self.device = harness.ServedDevice(*self.DEVICES.get(self._testMethodName, ()))
        self.addCleanup(self.device.remove)
        self.browser = harness.chromium()
        self.addCleanup(harness.close, self.browser)
        self.page = harness.Page(self.browser, self.device)

    def tearDown(self):
        self.stop(signal.SIGTERM)

    def stop(self, how):
        if self.device.process.poll() is not None and self.device.process.stdout.closed:
            return
        harness.close(self.browser)
        self.browser.quit = lambda: None
        settings = self.device.settings_pid()
        self.assertIsNotNone(settings, "the Settings app ran beside the home screen")
        status = self.device.stop(how)
        self.assertEqual(status, 0, "the signal ends the server cleanly:\n" + self.device.stderr())
        with self.assertRaises(ProcessLookupError, msg="the Settings app ended with it"):
            os.kill(settings, 0)
        self.device.check_consistent()

    def test_the_page_shows_the_screen_at_its_scale(self):
        frame = self.page.js("return velmora.frame")
        self.assertEqual((frame["width"], frame["height"], frame["scale"]), (375, 667, 2))
        screen = self.page.screen()
        natural = self.page.js("return [arguments[0].naturalWidth, arguments[0].naturalHeight]", screen)
        self.assertEqual(natural, [750, 1334], "the picture has the device's pixels")
        self.assertEqual(screen.size, {"width": 375, "height": 667}, "shown at points: one pixel per pixel at 2x")
        self.assertEqual(self.browser.find_element(By.ID, "connection").text, "live")
        self.page.wait(lambda: "Tap to Call" in self.page.js("return velmora.settings && velmora.settings.pane.shown.join()"),
                       "the Settings app's pane")

    def test_a_drag_from_the_top_edge_pulls_the_centre_down(self):
        self.assertFalse(self.page.state()["nc"]["shown"])
        self.page.pull_down()
        self.assertEqual(self.page.state()["nc"]["modes"], ["Today", "Notifications", "Recents"])

    def test_the_recents_segment_and_a_row_open_its_call_url(self):
        page = self.page
        page.open_recents()
        page.click_view(page.rows()[0])
        state = page.wait_for_state(lambda s: s["opened"], "a URL opened")
        self.assertEqual(len(state["opened"]), 1)
        url = state["opened"][0]
        self.assertRegex(url, r"^(tel|facetime|facetime-audio)://.")
        page.wait(lambda: url in self.browser.find_element(By.ID, "state").text, "the state panel showing it")

    def test_a_drag_on_the_list_brings_the_favourites_row(self):
        page = self.page
        page.open_recents()
        self.assertEqual(page.state()["people"]["rowY"], -162, "parked above the list")
        x, y, w, h = page.rows()[0]
        page.drag((x + w / 2, y + 10), (x + w / 2, y + 200), steps=20)
        state = page.wait_for_state(lambda s: s["people"]["rowY"] == -20 and not s["people"]["dragging"],
                                    "the favourites row in view")
        self.assertIn("Anna Smith", state["people"]["people"])

    def test_lock_then_a_rows_detail_button_opens_the_card(self):
        page = self.page
        page.press("lock")
        page.wait_for_state(lambda s: s["locked"], "the lock screen")
        page.find_view(lambda v: "slide to unlock" in v["line"], "the lock screen drawn")
        page.open_recents()
        page.click_view(page.detail_button(page.rows()[0]))
        state = page.wait_for_state(lambda s: s["card"], "the contact card")
        self.assertTrue(state["locked"], "on the lock screen still")
        self.assertEqual(state["opened"], [])

    def test_a_settings_switch_turns_tap_to_call_off_and_a_row_then_opens_the_card(self):
        page = self.page
        x, y, w, h = page.settings_switch("Tap to Call")
        page.click_at(x + w / 2, y + h / 2, page.settings())
        page.wait(lambda: page.js("return velmora.settings.pane.values.VelmoraCallOnTapEnabled") is False,
                  "the switch off in the Settings app")
        page.open_recents()
        page.click_view(page.rows()[0])
        state = page.wait_for_state(lambda s: s["card"], "the contact card instead of a call")
        self.assertEqual(state["opened"], [])

    def test_a_call_made_from_the_panel_appears_on_top(self):
        page = self.page
        page.open_recents()
        form = self.browser.find_element(By.ID, "call-form")
        form.find_element(By.NAME, "number").send_keys("(212) 555-0199")
        form.find_element(By.CSS_SELECTOR, "select[name=direction] option[value=missed]").click()
        form.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
        state = page.wait_for_state(lambda s: s["list"]["all"] and s["list"]["all"][0]["status"] == 1
                                    and "555-0199" in s["list"]["all"][0]["name"], "the call on top")
        self.assertEqual(state["list"]["missed"][0]["name"], state["list"]["all"][0]["name"])
        self.assertEqual(self.browser.find_element(By.ID, "call-result").text, "recorded")

    def test_the_buttons_and_keys_beside_the_screen(self):
        page = self.page
        page.press("lock")
        page.wait_for_state(lambda s: s["locked"], "the lock screen")
        page.press("home")
        page.wait(lambda: page.find_view(lambda v: v["class"] == "SBUIPasscodeLockView", "") is not None,
                  "the passcode entry")
        body = self.browser.find_element(By.TAG_NAME, "body")
        body.send_keys("1234")
        page.wait_for_state(lambda s: not s["locked"], "unlocked by the typed passcode")

        page.press("rotate")
        page.wait(lambda: page.js("return velmora.frame.orientation") == "landscapeRight", "a frame held sideways")
        self.assertEqual(page.js("return [velmora.frame.width, velmora.frame.height]"), [667, 375])
        self.assertEqual(page.screen().size, {"width": 667, "height": 375})

        page.press("display-off")
        page.wait(lambda: page.js("return velmora.frame.display") == "off", "the display off")
        self.assertEqual(page.pixel(300, 200), [0, 0, 0, 255], "a display that is off shows nothing")
        page.press("display-on")
        page.wait(lambda: page.js("return velmora.frame.display") == "on", "the display on")
        self.assertNotEqual(page.pixel(300, 200), [0, 0, 0, 255])

        status, picture = self.device.request("/api/screenshot")
        self.assertEqual(status, 200)
        self.assertEqual(picture[:8], b"\x89PNG\r\n\x1a\n", "the frame shown, as a download")

    def test_the_view_tree_outlines_the_view_under_the_pointer_and_a_line_clicked(self):
        page = self.page
        page.wait(lambda: page.js("return document.querySelectorAll('#tree li').length") > 3, "the tree's lines")
        ActionChains(self.browser).move_to_element_with_offset(page.screen(), *page._offset(330, 10)).perform()
        hover = self.browser.find_element(By.ID, "hover-outline")
        page.wait(lambda: hover.is_displayed(), "the outline under the pointer")
        self.assertEqual(page.js("const s = arguments[0].style; return [s.left, s.top, s.width, s.height]", hover),
                         ["279px", "0px", "90px", "20px"], "the battery's label, the frontmost view there")

        def click_the_label_line():
            try:
                self.browser.find_element(By.XPATH, "//ol[@id='tree']/li[contains(., \"text = 'Velmora'\")]").click()
                return True
            except StaleElementReferenceException:
                return False  # the tree was listed anew between finding the line and the click

        page.wait(click_the_label_line, "a click on the label's line")
        self.assertEqual(self.browser.find_element(By.ID, "picked").text, "UILabel frame 6 0 90 20 tag 0")
        picked = self.browser.find_element(By.ID, "picked-outline")
        self.assertTrue(picked.is_displayed())
        self.assertEqual(picked.location["x"] - page.screen().location["x"], 6)

    def test_a_request_of_another_site_is_refused(self):
        status, answer = self.device.request(
            "/api/button", {"name": "lock"}, {"Origin": "http://attacker.example"}
        )
        self.assertEqual(status, 403)
        self.assertIn("attacker.example", answer["error"])
        status, answer = self.device.request("/", headers={"Host": "rebound.example:%d" % self.device.port})
        self.assertEqual(status, 403, "a name rebound to this machine is not the server's address")

        # A page of another site in the same browser tries to lock the phone.
        page = b"""<!doctype html><script>
            fetch("%s" + "api/button", {method: "POST", mode: "no-cors",
                headers: {"Content-Type": "text/plain"}, body: '{"name": "lock"}'})
              .finally(() => { document.title = "sent"; });
            </script>""" % self.device.address.encode()

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.end_headers()
                self.wfile.write(page)

            def log_message(self, *arguments):
                pass

        other = http.server.HTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=other.serve_forever, daemon=True).start()
        self.addCleanup(other.server_close)
        self.addCleanup(other.shutdown)
        self.browser.get("http://127.0.0.1:%d/" % other.server_address[1])
        self.page.wait(lambda: self.browser.title == "sent", "the other site's request")
        status, state = self.device.request("/api/tree")
        self.assertEqual(status, 200)
        self.browser.get(self.device.address)
        self.page.wait(lambda: self.page.state() is not None, "the page again")
        self.assertFalse(self.page.state()["locked"], "the other site's request did nothing")

    def test_requests_are_bounded(self):
        status, answer = self.device.request("/api/call", {"number": "5" * 20000})
        self.assertEqual(status, 413, "a request carries at most 16 KB")
        status, answer = self.device.request("/api/call", {"number": "5" * 300})
        self.assertEqual(status, 400)
        self.assertIn("a call has a number", answer["error"])

        # The page's own stream is one; a few more pages may follow it, and no more.
        streams = []
        for _ in range(7):
            streams.append(urllib.request.urlopen(self.device.address + "api/events", timeout=harness.PATIENCE))
        self.addCleanup(lambda: [stream.close() for stream in streams])
        status, answer = self.device.request("/api/events")
        self.assertEqual(status, 503)
        self.assertEqual(answer["error"], "too many pages are open")

    def test_ctrl_c_ends_both_processes_and_leaves_the_root_whole(self):
        flips = []

        def flip():
            on = False
            while len(flips) < 200:
                try:
                    status, _ = self.device.request("/api/settings/switch", {"label": "Favorites", "on": on})
                except OSError:
                    return
                flips.append(status)
                on = not on

        flipper = threading.Thread(target=flip)
        flipper.start()
        self.page.wait(lambda: len(flips) >= 3, "a few switches flipped")
        self.stop(signal.SIGINT)
        flipper.join()
        preferences = self.device.check_consistent()
        self.assertEqual(set(preferences), {"VelmoraEnabled", "VelmoraLockScreenEnabled", "VelmoraCallOnTapEnabled",
                                            "VelmoraFavoritesEnabled"})


if __name__ == "__main__":
    unittest.main()
