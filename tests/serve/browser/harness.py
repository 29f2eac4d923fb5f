"""The served device and a headless Chromium that opens its page.

A test starts velmora-sim --serve on a fresh device root and a port the
system picks, opens the page in headless Chromium through Selenium, and acts
on it as a person does: clicks and drags on the screen's picture, buttons,
keys and forms. What the device then shows it reads from the page itself
(window.velmora, kept by page.js from the event stream) and from the view
tree the page's debugger reads.
"""

import json
import os
import plistlib
import re
import sqlite3
import queue
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.support.ui import WebDriverWait

# Waits are generous: a loaded 2-core machine runs the Debug build slowly.
# Nothing is timed; a wait only ends a test that would otherwise hang.
PATIENCE = 60


def simulator():
    return os.environ.get("VELMORA_SIM") or shutil.which("velmora-sim")


class ServedDevice:
    """velmora-sim --serve on a device root of its own, ended by SIGTERM."""

    def __init__(self, *arguments):
        self.root = tempfile.mkdtemp(prefix="velmora-serve-")
        # Appended to: reading it moves the offset that the processes writing it share.
        self.errors = open(os.path.join(self.root, "stderr.txt"), "a+")
        self.process = subprocess.Popen(
            [simulator(), "--root", os.path.join(self.root, "device"), "--serve", "0", *arguments],
            stdout=subprocess.PIPE,
            stderr=self.errors,
            stdin=subprocess.DEVNULL,
            text=True,
            # Its own process group, as a shell gives a command: a Ctrl-C there reaches it alone.
            start_new_session=True,
        )
        self.output = []
        # A thread reads the output line by line: select() on the pipe would not
        # see lines already taken into the file object's buffer, and would wait
        # out its deadline with the address read but not yet returned.
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self._read_output, daemon=True)
        self.reader.start()
        self.address = None
        deadline = time.monotonic() + PATIENCE
        while self.address is None:
            line = self._line(deadline)
            if line is None:
                raise RuntimeError("velmora-sim --serve did not start:\n" + "".join(self.output) + self.stderr())
            if line.startswith("serving http://127.0.0.1:"):
                self.address = line.split()[1]
        self.port = int(self.address.rstrip("/").rsplit(":", 1)[1])

    def _read_output(self):
        for line in self.process.stdout:
            self.lines.put(line)
        self.lines.put(None)

    def _line(self, deadline):
        try:
            line = self.lines.get(timeout=max(0, deadline - time.monotonic()))
        except queue.Empty:
            return None
        if line is not None:
            self.output.append(line)
        return line

    def settings_pid(self):
        """The Settings app's process, as it told at its boot."""
        found = re.search(r"host: Preferences \(com\.apple\.Preferences\), pid (\d+)", self.stderr())
        return int(found.group(1)) if found else None

    def device_path(self, path):
        return os.path.join(self.root, "device", path.lstrip("/"))

    def check_consistent(self):
        """What a stop must leave: the preferences a property list, the stores whole."""
        with open(self.device_path("/var/mobile/Library/Preferences/com.tovrel.velmora.plist"), "rb") as file:
            preferences = plistlib.load(file)
        for store in ("/var/mobile/Library/CallHistoryDB/CallHistory.storedata",
                      "/var/mobile/Library/AddressBook/AddressBook.sqlitedb"):
            connection = sqlite3.connect("file:%s?mode=ro" % self.device_path(store), uri=True)
            try:
                assert connection.execute("PRAGMA integrity_check").fetchone()[0] == "ok", store
            finally:
                connection.close()
        return preferences

    def stderr(self):
        self.errors.flush()
        self.errors.seek(0)
        return self.errors.read()

    def request(self, path, body=None, headers=None):
        """The server's answer as (status, JSON or bytes)."""
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.address.rstrip("/") + path, data=data, method="POST" if data else "GET")
        if data is not None:
            request.add_header("Content-Type", "application/json")
        for name, value in (headers or {}).items():
            request.add_header(name, value)
        try:
            with urllib.request.urlopen(request, timeout=PATIENCE) as response:
                status, content, kind = response.status, response.read(), response.headers.get("Content-Type", "")
        except urllib.error.HTTPError as error:
            status, content, kind = error.code, error.read(), error.headers.get("Content-Type", "")
        return status, json.loads(content) if kind.startswith("application/json") else content

    def stop(self, how=signal.SIGTERM):
        """SIGTERM, as a service manager stops it, or SIGINT to its process
        group, as Ctrl-C at a terminal does; answers its exit status."""
        if self.process.poll() is None:
            if how == signal.SIGINT:
                os.killpg(self.process.pid, signal.SIGINT)
            else:
                self.process.send_signal(how)
        try:
            status = self.process.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            status = self.process.wait()
        self.reader.join(timeout=PATIENCE)
        self.process.stdout.close()
        return status

    def remove(self):
        self.errors.close()
        shutil.rmtree(self.root, ignore_errors=True)


def chromium():
    """Headless Chromium with a fresh profile, found on PATH."""
    binary = shutil.which("chromium") or shutil.which("chromium-browser")
    driver = shutil.which("chromedriver")
    if not binary or not driver:
        raise RuntimeError("chromium and chromedriver are needed (scripts/install-deps installs them)")
    options = webdriver.ChromeOptions()
    options.binary_location = binary
    profile = tempfile.mkdtemp(prefix="velmora-chromium-")
    for flag in (
        "--headless",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--user-data-dir=" + profile,
        "--window-size=1400,1100",
        # A phone's screen at its own pixels: one point is two device pixels.
        "--force-device-scale-factor=2",
    ):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    browser = start_chromium(driver, options)
    browser.velmora_profile = profile
    return browser


def start_chromium(driver, options, attempts=5):
    """The driver is handed a port found free a moment before; another test
    running beside this one can take it first, and the driver then exits at
    once ("bind() failed: Address already in use"). It is started again on
    another port; any other failure is the test's."""
    for attempt in range(attempts):
        log = tempfile.NamedTemporaryFile(prefix="velmora-chromedriver-", suffix=".log", delete=False)
        log.close()
        try:
            return webdriver.Chrome(service=Service(driver, log_path=log.name), options=options)
        except WebDriverException:
            with open(log.name, errors="replace") as said:
                output = said.read()
            if "Address already in use" not in output or attempt + 1 == attempts:
                raise
        finally:
            os.unlink(log.name)


def close(browser):
    browser.quit()
    shutil.rmtree(browser.velmora_profile, ignore_errors=True)


class Page:
    """The served page in the browser, with a person's actions on it."""

    def __init__(self, browser, device):
        self.browser = browser
        self.device = device
        browser.get(device.address)
        self.wait(lambda: self.js("return velmora.framesShown > 0 && velmora.state != null"), "the first frame")

    def js(self, script, *arguments):
        return self.browser.execute_script(script, *arguments)

    def wait(self, condition, what):
        try:
            return WebDriverWait(self.browser, PATIENCE, poll_frequency=0.05).until(lambda _: condition())
        except Exception as error:
            raise AssertionError("waited in vain for " + what + "; state: " + json.dumps(self.state())) from error

    def state(self):
        return self.js("return velmora.state")

    def wait_for_state(self, condition, what):
        return self.wait(lambda: condition(self.state() or {}) and self.state(), what)

    def screen(self):
        return self.browser.find_element(By.ID, "screen")

    def tree(self):
        status, tree = self.device.request("/api/tree")
        assert status == 200, tree
        return tree

    def find_view(self, predicate, what):
        """The screen rectangle of the last shown view (the frontmost) that matches."""

        def found():
            views = [view for view in self.tree() if view["shown"] and predicate(view)]
            return views[-1]["screen"] if views else None

        return self.wait(found, what)

    def _offset(self, x, y, element=None):
        # Selenium's offsets are from the element's centre.
        size = (element or self.screen()).size
        return x - size["width"] / 2, y - size["height"] / 2

    def click_at(self, x, y, element=None):
        element = element or self.screen()
        ActionChains(self.browser).move_to_element_with_offset(element, *self._offset(x, y, element)).click().perform()

    def settings(self):
        return self.browser.find_element(By.ID, "settings")

    def settings_switch(self, label):
        """The rectangle of the Settings pane's switch in the row of that label."""

        def found():
            status, tree = self.device.request("/api/settings/tree")
            assert status == 200, tree
            labels = [v["screen"] for v in tree if v["shown"] and "text = '%s'" % label in v["line"]]
            switches = [v["screen"] for v in tree if v["shown"] and v["class"] == "UISwitch"]
            for x, y, w, h in labels:
                middle = y + h / 2
                for switch in switches:
                    if switch[1] <= middle < switch[1] + switch[3]:
                        return switch
            return None

        return self.wait(found, "the switch " + label)

    def click_view(self, rect):
        x, y, w, h = rect
        self.click_at(x + w / 2, y + h / 2)

    def drag(self, start, end, steps=12, element=None):
        element = element or self.screen()
        actions = ActionChains(self.browser, duration=20)
        actions.move_to_element_with_offset(element, *self._offset(*start, element)).click_and_hold()
        for step in range(1, steps + 1):
            actions.move_to_element_with_offset(
                element,
                *self._offset(
                    start[0] + (end[0] - start[0]) * step / steps,
                    start[1] + (end[1] - start[1]) * step / steps,
                    element,
                ),
            )
        actions.release().perform()

    def pixel(self, x, y):
        """The colour shown at a point of the screen's picture, [r, g, b, a]."""
        return self.js("""
            const image = arguments[0], scale = velmora.frame.scale;
            const canvas = document.createElement("canvas");
            canvas.width = image.naturalWidth;
            canvas.height = image.naturalHeight;
            const context = canvas.getContext("2d");
            context.drawImage(image, 0, 0);
            return Array.from(context.getImageData(arguments[1] * scale, arguments[2] * scale, 1, 1).data);""",
                       self.screen(), x, y)

    def pull_down(self):
        """A drag from the top edge, as a person pulls the Notification Center down."""
        width = self.screen().size["width"]
        self.drag((width / 2, 1), (width / 2, 420))
        self.wait_for_state(lambda s: s["nc"]["shown"], "the Notification Center pulled down")

    def open_recents(self):
        """A click on the header's Recents segment (the last of its modes)."""
        self.pull_down()
        modes = self.state()["nc"]["modes"]
        x, y, w, h = self.find_view(lambda v: v["class"] == "UISegmentedControl", "the modes' segments")
        index = modes.index("Recents")
        self.click_at(x + w * (index + 0.5) / len(modes), y + h / 2)
        self.wait_for_state(lambda s: s["nc"]["selected"] == "Recents" and s["list"]["all"], "the recent calls")

    def rows(self):
        """The list's rows on the screen, top first."""
        height = self.screen().size["height"]
        rows = [view["screen"] for view in self.tree()
                if view["shown"] and view["class"] == "TLVelmoraTableViewCell"
                and view["screen"][1] >= 64 and view["screen"][1] + view["screen"][3] <= height]
        return sorted(rows, key=lambda rect: rect[1])

    def detail_button(self, row):
        """The detail button of the row at that rectangle."""
        x, y, w, h = row
        buttons = [view["screen"] for view in self.tree()
                   if view["shown"] and view["class"] == "UITableViewCellAccessoryView" and view["screen"][1] == y]
        assert buttons, "the row has a detail button"
        return buttons[0]

    def press(self, name):
        self.browser.find_element(By.CSS_SELECTOR, '[data-button="%s"]' % name).click()
