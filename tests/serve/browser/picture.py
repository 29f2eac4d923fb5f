"""Draws the README's picture of the served page (docs/serve-page.png).

    VELMORA_SIM=build/bin/velmora-sim /usr/bin/python3 tests/serve/browser/picture.py docs/serve-page.png

The demo device: the Notification Center pulled down onto the recent-calls
mode, a row picked in the view tree and the pointer over another.
"""

import sys

import harness
from selenium.webdriver.common.action_chains import ActionChains


def main(path):
    device = harness.ServedDevice()
    browser = harness.chromium()
    try:
        browser.set_window_size(1500, 1000)
        page = harness.Page(browser, device)
        page.open_recents()
        rows = page.rows()
        tree = page.tree()
        picked = next(i for i, view in enumerate(tree) if view["shown"] and view["screen"] == rows[1]
                      and view["class"] == "TLVelmoraTableViewCell")
        page.wait(lambda: page.js("return document.querySelectorAll('#tree li').length") > picked, "the tree")
        page.js("document.querySelector('#tree li[data-index=\"%d\"]').click();"
                "document.querySelector('#tree li[data-index=\"%d\"]').scrollIntoView({block: 'center'})"
                % (picked, picked))
        x, y, w, h = rows[3]
        ActionChains(browser).move_to_element_with_offset(page.screen(), *page._offset(x + 60, y + h / 2)).perform()
        page.js("window.scrollTo(0, 0)")
        browser.save_screenshot(path)
    finally:
        harness.close(browser)
        device.stop()
        device.remove()


if __name__ == "__main__":
    main(sys.argv[1])
