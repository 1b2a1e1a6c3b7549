#!/usr/bin/env python3
"""Tests the served page in one of three engines from Debian's archive,
Chromium (through chromedriver), WebKitGTK (WebKitWebDriver with its
MiniBrowser) or Firefox ESR (the WebDriver BiDi it speaks itself), driven
as a user would drive it: key presses, clicks and touches only. What the
page shows, its accessibility tree, its styles and the browser's logs are
read to check it; none of the page's own functions is ever called.

Usage: browser_test.py [--engine chromium|webkit|firefox] --site FOLDER
                       --table prices.tsv --maker-url URL --screenshots FOLDER
                       [TestClass ...]

The page is served from FOLDER by serve.py on 127.0.0.1 for the whole run;
Chromium resolves no host name but the maker's, which leads to the same
server; Firefox and WebKitGTK ask that server as their proxy for every other
host, so nothing leaves the machine."""
import argparse
import base64
import contextlib
import faulthandler
import hashlib
import http.server
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import unittest
import urllib.parse
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

import bidi_firefox
import minibrowser
from held_port import ChromeDriver

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
PROGRAMS = {"chromium": (CHROMIUM, CHROMEDRIVER), "webkit": (minibrowser.WEBKITWEBDRIVER, minibrowser.MINIBROWSER),
            "firefox": (bidi_firefox.FIREFOX,)}
WAIT_SECONDS = 20
# Short of the 120 s CTest gives each class.
GIVE_UP_SECONDS = 110

# The decimal separator of each language the tests use, and one foreign to it.
SEPARATORS = {"de-DE": (",", "."), "en-US": (".", ","), "ar-EG": ("\u066b", ",")}

ERROR_NOTICE = "Internetseite konnte nicht geöffnet werden!"
CAPTIONS = [
    "1 Woche (1 Ziehung)",
    "2 Wochen (2 Ziehungen)",
    "4 Wochen (4 Ziehungen)",
    "2 Monate (9 Ziehungen)",
    "3 Monate (14 Ziehungen)",
    "4 Monate (19 Ziehungen)",
    "5 Monate (23 Ziehungen)",
    "6 Monate (28 Ziehungen)",
]

arguments = None  # set by main()
base_url = None  # the server's address, set by setUpModule()
server = None
display = None  # Xvfb, for the engines that draw on one
display_name = None
scratch = None  # a folder for the run's own files
frames = None  # the framing pages' folder, server and address, once asked for


def read_table(path):
    """The rows of prices.tsv as (option, count, shown); "#" stands for the
    decimal separator in use, "~" for a foreign one."""
    rows = []
    lines = Path(path).read_text(encoding="utf-8").split("\n")[1:]
    for line in lines:
        if line == "":
            continue
        option, count, shown = line.split("\t", 2)
        rows.append((int(option), count, shown))
    return rows


def spell(pattern, language):
    own, foreign = SEPARATORS[language]
    return pattern.replace("#", own).replace("~", foreign)


def is_price(shown):
    return shown[0].isdigit()


def boxed(message):
    """The error box's text: the window adds a full stop after a message that
    ends in a character above "."."""
    return message + "." if message and message[-1] > "." else message


def start_server(site=None):
    """serve.py on a port it has bound before it names it."""
    process = subprocess.Popen(
        [sys.executable, str(Path(__file__).resolve().parent.parent / "serve.py"), str(site or arguments.site)],
        stdout=subprocess.PIPE,
        text=True,
    )
    address = process.stdout.readline().strip()
    if not address.startswith("http://127.0.0.1:"):
        process.kill()
        raise RuntimeError(f"serve.py printed {address!r}, not its address")
    return process, address


def framed(width, height, sandbox=None):
    """A page showing the page in a frame of WIDTH × HEIGHT CSS px (with
    SANDBOX's allowances, if given): its address and the framed page's. Both
    come from a server of their own, the page from a folder under the
    framing pages', as a host may serve it."""
    global frames
    if frames is None:
        folder = Path(scratch.name) / "frames"
        folder.mkdir()
        (folder / "site").symlink_to(Path(arguments.site).resolve())
        process, address = start_server(folder)
        frames = (folder, process, address)
    folder, _, address = frames
    name = f"frame-{width}x{height}-{len(list(folder.iterdir()))}.html"
    allowed = "" if sandbox is None else f" sandbox='{sandbox}'"
    (folder / name).write_text(
        "<!DOCTYPE html><meta charset='utf-8'><title>Rahmen</title><body style='margin:0'>"
        f"<iframe src='site/' width={width} height={height} style='border:0; display:block'{allowed}></iframe>",
        encoding="utf-8",
    )
    return address + name, address + "site/"


def setUpModule():
    global server, base_url, display, display_name, scratch
    scratch = tempfile.TemporaryDirectory()
    for program in PROGRAMS[arguments.engine]:
        if not os.access(program, os.X_OK):
            raise RuntimeError(f"{program} is missing")
    if arguments.engine == "webkit":
        # WebKitGTK has no headless mode.
        display, display_name = minibrowser.start_display()
    server, base_url = start_server()


def tearDownModule():
    stop_server()
    if frames:
        frames[1].kill()
    scratch.cleanup()
    if display:
        display.kill()


def stop_server():
    if server.poll() is None:
        server.terminate()
        server.wait(timeout=WAIT_SECONDS)


# The drivers and browsers started, whose output a failed run tells.
started = []


def start_browser(language="de-DE", dark=False, before=None, proxy=None):
    """A fresh browser of the engine under test, with its own profile,
    speaking LANGUAGE, in a dark colour scheme if DARK; BEFORE, if given,
    runs in each page it opens before the page's own scripts. PROXY, a port
    on 127.0.0.1, is WebKit's for every other host, in place of the test's
    server."""
    if arguments.engine == "webkit":
        driver = start_webkit(language, dark, before, proxy or urllib.parse.urlsplit(base_url).port)
        started.append(driver.service)
    elif arguments.engine == "firefox":
        # Every host but 127.0.0.1 (which Firefox never asks a proxy for)
        # through the test's server: the maker's page is its "not found".
        server_port = urllib.parse.urlsplit(base_url).port
        preferences = {"network.proxy.type": 1, "network.proxy.http": "127.0.0.1", "network.proxy.http_port": server_port,
                       "network.proxy.ssl": "127.0.0.1", "network.proxy.ssl_port": server_port}
        if dark:
            preferences["layout.css.prefers-color-scheme.content-override"] = 0
        driver = bidi_firefox.Firefox(language, preferences)
        started.append(driver)
        if before:
            driver.add_preload_script(before)
    else:
        driver = start_chromium(language)
        started.append(driver.service)
        if dark:
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        if before:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": before})
    return driver


def start_webkit(language, dark, before, proxy):
    """WebKitGTK's MiniBrowser, on the run's display. Every host but
    127.0.0.1 through PROXY, by default the test's server: the maker's page
    is its "not found". (The set-up makes the locales en_US and ar_EG, from
    which WebKitGTK takes its language.)"""
    arguments = [f"--proxy=http://127.0.0.1:{proxy}", "--ignore-host=127.0.0.1"]
    if dark:
        arguments.append("--dark-mode")
    if before:
        script = Path(scratch.name) / f"before-{len(started)}.js"
        script.write_text(before, encoding="utf-8")
        arguments.append(f"--user-script-at-start={script}")
    driver = minibrowser.start(display_name, language, arguments)
    driver.set_page_load_timeout(WAIT_SECONDS)
    driver.set_script_timeout(WAIT_SECONDS)
    return driver


def start_chromium(language="de-DE"):
    """A fresh headless Chromium with its own profile, speaking LANGUAGE. The
    maker's host leads to the test server; every other name stays unknown."""
    port = urllib.parse.urlsplit(base_url).port
    maker = urllib.parse.urlsplit(arguments.maker_url)
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for switch in (
        "--headless",
        "--no-sandbox",
        "--window-size=1280,900",
        f"--host-resolver-rules=MAP {maker.hostname}:{maker.port or 80} 127.0.0.1:{port}, "
        "MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-features=Translate,MediaRouter,OptimizationHints",
    ):
        options.add_argument(switch)
    # The browser's own setting, which the user can change while it runs.
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    # The paths given, Selenium asks its manager (and the network) nothing.
    driver = webdriver.Chrome(service=ChromeDriver(CHROMEDRIVER), options=options)
    driver.set_page_load_timeout(WAIT_SECONDS)
    driver.set_script_timeout(WAIT_SECONDS)
    return driver


class Page:
    """The page in one tab, used through its controls."""

    def __init__(self, driver):
        self.driver = driver

    def open(self, url=None):
        self.driver.get(url or base_url)
        self.wait_until(lambda: self.calculate.is_enabled(), "the button is enabled")
        return self

    def open_framed(self, width, height, sandbox=None):
        """The page in a frame (see framed()); scripts and input go to it.
        Its address."""
        framing, address = framed(width, height, sandbox)
        self.driver.get(framing)
        self.driver.switch_to.frame(0)
        self.wait_until(lambda: self.calculate.is_enabled(), "the button is enabled")
        return address

    def wait_until(self, condition, what):
        WebDriverWait(self.driver, WAIT_SECONDS).until(lambda _: condition(), f"waited for: {what}")

    def find(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    @property
    def count(self):
        return self.find("#count")

    @property
    def calculate(self):
        return self.find("#calculate")

    @property
    def price(self):
        return self.find("#price")

    @property
    def error_box(self):
        return self.find("#error-box")

    def option(self, number):
        return self.driver.find_elements(By.CSS_SELECTOR, 'input[name="validity"]')[number - 1]

    def type_count(self, text):
        """Into the count field as a user would: all of it selected and
        deleted, then the text typed key by key."""
        self.count.click()
        keys = ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL)
        keys.send_keys(Keys.BACKSPACE)
        if text:
            keys.send_keys(text)
        keys.perform()

    def ask(self, count, option):
        """Types the count, picks the option and presses the button."""
        self.type_count(count)
        self.option(option).click()
        self.calculate.click()

    def value(self, element):
        return element.get_property("value")

    def error_open(self):
        return self.error_box.get_property("open")

    def error_message(self):
        return self.find("#error-message").get_property("textContent")

    def close_error(self, how):
        if how == "click OK":
            self.find("#error-box button").click()
        else:
            ActionChains(self.driver).send_keys(how).perform()
        self.wait_until(lambda: not self.error_open(), "the error box closes")

    def focused(self):
        # Not WebDriver's active element, which WebKitWebDriver takes from
        # the top document even while a frame is switched to.
        return self.script("return document.activeElement")

    def script(self, text, *args):
        return self.driver.execute_script(text, *args)


class SharedBrowser(unittest.TestCase):
    """One browser for the class's cases; each case opens the page afresh."""

    language = "de-DE"

    @classmethod
    def setUpClass(cls):
        cls.driver = start_browser(cls.language)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def setUp(self):
        self.page = Page(self.driver).open()


class Prices(unittest.TestCase):
    """Every row of the table the core's tests use, typed into the page."""

    def check_rows(self, language, rows):
        driver = start_browser(language)
        self.addCleanup(driver.quit)
        page = Page(driver).open()
        for option, count_pattern, shown_pattern in rows:
            count, shown = spell(count_pattern, language), spell(shown_pattern, language)
            with self.subTest(language=language, option=option, count=count):
                before = page.value(page.price)
                page.ask(count, option)
                self.assertEqual(page.value(page.count), count, "the count as typed")
                if is_price(shown):
                    self.assertFalse(page.error_open())
                    self.assertEqual(page.value(page.price), shown)
                    continue
                page.wait_until(page.error_open, "the error box")
                self.assertEqual(page.error_message(), boxed(shown))
                # Typed text stays text: nothing of it becomes an element.
                self.assertEqual(driver.find_elements(By.CSS_SELECTOR, "#error-message *"), [])
                page.close_error(Keys.ESCAPE)
                self.assertEqual(page.value(page.price), before, "an error leaves the price")
                self.assertEqual(page.value(page.count), count)

    def test_every_row_in_german(self):
        self.check_rows("de-DE", read_table(arguments.table))

    def test_separator_rows_in_english_and_arabic(self):
        separated = [row for row in read_table(arguments.table) if re.search("[#~]", row[1])]
        for language in ("en-US", "ar-EG"):
            self.check_rows(language, separated)


class ErrorBox(SharedBrowser):
    ERRORS = [
        ("2,7e17", 1, "Invalid floating point operation."),
        ("1e308", 4, "Floating point overflow."),
        ("abc", 1, "'abc' is not a valid floating point value."),
    ]
    CLOSINGS = [Keys.ENTER, Keys.ESCAPE, "click OK"]

    def test_each_error_and_each_way_to_close_it(self):
        page = self.page
        closings = self.CLOSINGS
        if arguments.engine == "firefox":
            # Keys sent through Firefox's WebDriver BiDi reach a text field,
            # and Escape closes a dialog, but Space and Enter do not press a
            # button (OK among them), headless or on a display: Firefox's
            # window never has the system's focus there (see Layout).
            closings = [Keys.ESCAPE, "click OK"]
        for count, option, message in self.ERRORS:
            for closing in closings:
                with self.subTest(count=count, closing=repr(closing)):
                    page.ask("3", 2)
                    self.assertEqual(page.value(page.price), "27,30")
                    page.ask(count, option)
                    page.wait_until(page.error_open, "the error box")
                    box = page.error_box
                    self.assertEqual(box.get_attribute("role"), "alertdialog")
                    self.assertEqual(page.find("#error-title").text, "Lottopreis")
                    self.assertEqual(page.error_message(), message)
                    stop_sign = page.find("#error-box img")
                    self.assertTrue(stop_sign.is_displayed())
                    self.assertGreater(stop_sign.get_property("naturalWidth"), 0, "the stop sign loaded")
                    self.assertEqual([b.text for b in box.find_elements(By.TAG_NAME, "button")], ["OK"])
                    self.assertEqual(page.focused(), page.find("#error-box button"))
                    page.close_error(closing)
                    self.assertEqual(page.focused(), page.calculate)
                    self.assertEqual(page.value(page.count), count)
                    self.assertEqual(page.value(page.price), "27,30")

    def test_the_box_takes_the_focus_back(self):
        """A screen reader may move the focus out of the open box: Orca in
        Chromium puts its reading caret on the title, and Chromium moves the
        focus from OK to the page. OK takes it back, and the key that closes
        the box (Enter) closes it."""
        if arguments.engine == "firefox":
            # Where its window lacks the system's focus (see Layout), Firefox
            # moves the focus without focus events, which the box goes by.
            self.skipTest("Firefox's window never has the system's focus here, and it sends no focus events without it")
        page = self.page
        page.ask("abc", 1)
        page.wait_until(page.error_open, "the error box")
        ok = page.find("#error-box button")
        page.script("arguments[0].blur()", ok)
        page.wait_until(lambda: page.focused() == ok, "the focus back on OK")
        page.close_error(Keys.ENTER)
        self.assertEqual(page.focused(), page.calculate)


class Separator(unittest.TestCase):
    """The decimal separator follows the browser's language, at the start and
    when the user changes it in the browser's settings."""

    def price_of_one_and_a_half(self, page, language):
        page.ask(spell("1#5", language), 1)
        return page.value(page.price)

    def test_each_language_at_the_start(self):
        for language in SEPARATORS:
            with self.subTest(language=language):
                driver = start_browser(language)
                self.addCleanup(driver.quit)
                page = Page(driver).open()
                self.assertEqual(self.price_of_one_and_a_half(page, language), spell("7#10", language))

    def change_language(self, driver, language):
        """What Chromium's language settings do when the user puts LANGUAGE
        first and removes the others: the page's tab stays open meanwhile."""
        page_tab = driver.current_window_handle
        driver.switch_to.new_window("tab")
        driver.get("chrome://settings/languages")
        driver.execute_async_script(
            """const [language, done] = arguments;
            const settings = chrome.languageSettingsPrivate;
            chrome.settingsPrivate.getPref("intl.accept_languages", (pref) => {
                settings.enableLanguage(language);
                settings.moveLanguage(language, "TOP");
                for (const other of pref.value.split(",")) {
                    if (other !== language) settings.disableLanguage(other);
                }
                chrome.settingsPrivate.getPref("intl.accept_languages", () => done());
            });""",
            language,
        )
        driver.close()
        driver.switch_to.window(page_tab)

    def test_after_a_change_of_language(self):
        if arguments.engine == "webkit":
            self.skipTest("WebKitGTK reads its languages from the environment as it starts and has no setting to change them")
        if arguments.engine == "firefox":
            self.skipTest("Firefox's WebDriver BiDi cannot change a preference while it runs")
        driver = start_browser("ar-EG")
        self.addCleanup(driver.quit)
        page = Page(driver).open()
        self.assertEqual(self.price_of_one_and_a_half(page, "ar-EG"), spell("7#10", "ar-EG"))
        for language in ("de-DE", "en-US"):
            with self.subTest(language=language):
                self.change_language(driver, language)
                page.wait_until(lambda: page.script("return navigator.language") == language, "the new language")
                self.assertEqual(self.price_of_one_and_a_half(page, language), spell("7#10", language))


class MakerLink(unittest.TestCase):
    def test_opens_the_makers_address_in_a_new_tab_without_opener(self):
        driver = start_browser()
        self.addCleanup(driver.quit)
        page = Page(driver).open()
        own_tab = driver.current_window_handle
        link = page.find("a#maker")
        self.assertEqual(link.text, "Valdrop")
        link.click()
        page.wait_until(lambda: len(driver.window_handles) == 2, "a second tab")
        driver.switch_to.window(next(h for h in driver.window_handles if h != own_tab))
        page.wait_until(lambda: driver.current_url == arguments.maker_url, "the maker's address in the new tab")
        # The test's server answered for the maker, which it has no page of:
        # Python's "not found".
        page.wait_until(lambda: driver.execute_script("return document.title") == "Error response", "the server's answer")
        self.assertIsNone(driver.execute_script("return window.opener"))
        driver.switch_to.window(own_tab)
        self.assertEqual(driver.current_url, base_url, "the page stays where it is")
        self.assertFalse(page.find("#notice-box").get_property("open"))

    def test_the_notice_where_the_browser_refuses_the_tab(self):
        # Framed by a page whose sandbox allows no pop-ups, the page gets no
        # tab from the browser.
        driver = start_browser()
        self.addCleanup(driver.quit)
        page = Page(driver)
        address = page.open_framed(800, 700, sandbox="allow-scripts allow-same-origin allow-forms")
        notice = page.find("#notice-box")
        page.find("a#maker").click()
        page.wait_until(lambda: notice.get_property("open"), "the notice")
        self.assertEqual(page.find("#notice-message").text, ERROR_NOTICE)
        self.assertEqual(page.focused(), page.find("#notice-box button"))
        self.assertEqual(len(driver.window_handles), 1)
        self.assertEqual(page.script("return location.href"), address, "the page stays where it is")
        if arguments.engine == "firefox":
            # Enter through Firefox's WebDriver BiDi presses no button (see
            # ErrorBox): a click does.
            page.find("#notice-box button").click()
        else:
            ActionChains(driver).send_keys(Keys.ENTER).perform()
        page.wait_until(lambda: not notice.get_property("open"), "the notice closes")


def ax_nodes(driver):
    """The accessibility tree's nodes that assistive technology meets, in the
    order it reads them (depth first; the protocol lists them otherwise)."""
    nodes = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
    by_id = {node["nodeId"]: node for node in nodes}
    root = next(node for node in nodes if "parentId" not in node)
    ordered, stack = [], [root]
    while stack:
        node = stack.pop()
        if not node.get("ignored"):
            ordered.append(node)
        stack.extend(reversed([by_id[child] for child in node.get("childIds", []) if child in by_id]))
    return ordered


def ax(node, field):
    return node.get(field, {}).get("value")


def ax_property(node, name):
    return next((p["value"].get("value") for p in node.get("properties", []) if p["name"] == name), None)


CONTROL_ROLES = {"heading", "textbox", "group", "radiogroup", "radio", "button", "region", "link", "alertdialog", "dialog"}


# The page's controls as a screen reader meets them, in the order of the
# screen; and those of the error box, which alone are in reach while it is open.
CONTROLS = [
    ("heading", "Lottopreis"),
    ("textbox", "Anzahl der Tipps:"),
    ("group", "Gültigkeitsdauer"),
    *[("radio", caption) for caption in CAPTIONS],
    ("button", "Preis errechnen"),
    ("textbox", "Preis in Olva"),
    ("region", "Hinweise"),
    ("heading", "Hinweise"),
    ("region", "Gewinne"),
    ("heading", "Gewinne"),
    ("region", "Copyrights"),
    ("heading", "Copyrights"),
    ("link", "Valdrop"),
]
ERROR_BOX_CONTROLS = [("alertdialog", "Lottopreis"), ("heading", "Lottopreis"), ("button", "OK")]
# The elements that may be such controls, for the engines whose tree is read
# element by element.
CONTROL_ELEMENTS = "h1, h2, input, fieldset, button, section, a, dialog"


class AccessibilityTree(SharedBrowser):
    """The accessibility tree as the browser computes it. Chromium's whole
    tree through its own protocol: roles, names, descriptions, values and
    states. WebDriver itself gives an element's computed role and name only:
    WebKitWebDriver has both commands; Firefox's WebDriver BiDi has neither,
    but finds the nodes of a role and name in Firefox's tree, so there each
    control is looked up by its role and name. Descriptions, values and states
    of WebKit's and Firefox's trees are read through AT-SPI, with the screen
    reader's tests."""

    def controls(self):
        if arguments.engine == "chromium":
            return [(ax(n, "role"), ax(n, "name")) for n in ax_nodes(self.driver) if ax(n, "role") in CONTROL_ROLES]
        if arguments.engine == "webkit":
            # What is shown; WebDriver does not tell what a modal dialog
            # makes inert, so while one is open, what is in it.
            elements = self.page.script(
                """const modal = document.querySelector(":modal");
                return [...document.querySelectorAll(arguments[0])].filter((e) => e.checkVisibility() && (!modal || modal.contains(e)));""",
                CONTROL_ELEMENTS,
            )
            found = [(e.aria_role, e.accessible_name) for e in elements]
            return [(role, name) for role, name in found if role in CONTROL_ROLES]
        # Firefox: each control sought by its role and name, then every node of
        # each role, which must be among those found.
        found = {}
        for role, name in CONTROLS + ERROR_BOX_CONTROLS:
            for element in self.driver.locate_accessible(role=role, name=name):
                found[element] = (role, name)
        for role in {role for role, _ in CONTROLS + ERROR_BOX_CONTROLS}:
            self.assertLessEqual(set(self.driver.locate_accessible(role=role)), set(found), f"another {role}")
        ordered = self.page.script(
            "return arguments[0].sort((a, b) => a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1)",
            list(found),
        )
        return [found[element] for element in ordered]

    def test_roles_names_and_order_of_the_screen(self):
        self.page.ask("2", 3)
        self.assertEqual(self.controls(), CONTROLS)
        if arguments.engine != "chromium":
            # The group's name is not given to each option again (the options'
            # names are their captions alone, above), and the link leads to
            # the maker; values and states are AT-SPI's to tell.
            if arguments.engine == "firefox":
                named = self.driver.locate_accessible(name="Gültigkeitsdauer")
                self.assertEqual([e.get_property("localName") for e in named], ["fieldset", "legend"])
            self.assertEqual(self.page.find("a#maker").get_property("href"), arguments.maker_url)
            return
        nodes = ax_nodes(self.driver)
        textboxes = {ax(n, "name"): ax(n, "value") for n in nodes if ax(n, "role") == "textbox"}
        self.assertEqual(textboxes, {"Anzahl der Tipps:": "2", "Preis in Olva": "35,90"})
        checked = [ax(n, "name") for n in nodes if ax(n, "role") == "radio" and ax_property(n, "checked") == "true"]
        self.assertEqual(checked, [CAPTIONS[2]])
        # The group's name is read once, on entering it, not again with each option.
        named = [ax(n, "role") for n in nodes if ax(n, "role") != "InlineTextBox" and "Gültigkeitsdauer" in (ax(n, "name") or "") + (ax(n, "description") or "")]
        self.assertEqual(sorted(named), ["StaticText", "group"])
        prizes = [ax(n, "name") for n in nodes if ax(n, "role") in ("rowheader", "cell")]
        self.assertEqual(
            prizes,
            ["2 Richtige:", "3 Olva", "3 Richtige:", "15 Olva", "4 Richtige:", "300 Olva",
             "5 Richtige:", "15 000 Olva", "6 Richtige:", "3 000 000 Olva"],
        )
        link = next(n for n in nodes if ax(n, "role") == "link")
        self.assertEqual(ax_property(link, "url"), arguments.maker_url)

    def test_the_error_box_is_a_modal_alert_dialog(self):
        self.page.ask("abc", 1)
        self.page.wait_until(self.page.error_open, "the error box")
        # Behind the modal box the page is out of reach.
        self.assertEqual(self.controls(), ERROR_BOX_CONTROLS)
        self.assertEqual(self.page.focused(), self.page.find("#error-box button"))
        if arguments.engine == "chromium":
            nodes = ax_nodes(self.driver)
            dialog = next(n for n in nodes if ax(n, "role") == "alertdialog")
            self.assertEqual(ax(dialog, "description"), "'abc' is not a valid floating point value.")
            self.assertEqual(ax_property(dialog, "modal"), True)
            ok = next(n for n in nodes if ax(n, "role") == "button")
            self.assertEqual(ax_property(ok, "focused"), True)
        else:
            # WebDriver gives no description; the message is the one the
            # box is described by, and the box is modal.
            self.assertEqual(self.page.error_box.get_attribute("aria-describedby"), "error-message")
            self.assertTrue(self.page.script("return arguments[0].matches(':modal')", self.page.error_box))
        self.page.close_error("click OK")


def parse_colour(text):
    """(r, g, b, alpha) of a computed colour, "rgb(…)" or "rgba(…)"."""
    numbers = [float(n) for n in re.findall(r"[\d.]+", text)]
    if not text.startswith("rgb") or len(numbers) not in (3, 4):
        raise ValueError(f"a colour not in rgb(): {text}")
    return (*numbers[:3], numbers[3] if len(numbers) == 4 else 1.0)


def over(top, bottom):
    r, g, b, a = top
    return tuple(a * t + (1 - a) * u for t, u in zip((r, g, b), bottom[:3])) + (1.0,)


def luminance(colour):
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(c) for c in colour[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(one, other):
    light, dark = sorted((luminance(one), luminance(other)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


# Every shown element with text of its own (or a field's text): its text, its
# colour, and the background colours from it up to the first opaque one.
# Visually hidden text (1 px, clipped) is for screen readers and left out.
TEXT_COLOURS_SCRIPT = """
const within = arguments[0] ? document.querySelector(arguments[0]) : document.body;
const found = [];
for (const element of [within, ...within.querySelectorAll("*")]) {
    const own = [...element.childNodes].filter((n) => n.nodeType === 3).map((n) => n.data).join("").trim();
    const text = element.matches("input:not([type]), button") ? element.value || element.textContent.trim() : own;
    const box = element.getBoundingClientRect();
    if (!text || box.width <= 1 || box.height <= 1 || !element.checkVisibility()) continue;
    const backgrounds = [];
    for (let e = element; e; e = e.parentElement) {
        const colour = getComputedStyle(e).backgroundColor;
        backgrounds.push(colour);
        if (!/rgba\\(.*, 0\\)$/.test(colour) && !/rgba\\(.*, 0\\.\\d+\\)$/.test(colour)) break;
    }
    found.push([element.tagName + (element.id ? "#" + element.id : ""), text, getComputedStyle(element).color, backgrounds]);
}
return found;
"""

LAYOUTS = [
    # name, width and height in CSS px, device pixels per CSS px, colour scheme
    ("wide", 1280, 900, 1, "light"),
    ("phone-320", 320, 640, 1, "light"),
    ("phone-320-dark", 320, 640, 1, "dark"),
    ("phone-390", 390, 844, 1, "light"),
    ("zoom-200", 640, 450, 2, "light"),  # a 1280 × 900 window at 200 %
    ("zoom-200-dark", 640, 450, 2, "dark"),
]

# The controls a finger or a pointer aims at: what a click on them reaches
# (a radio button's label checks it, too).
TARGETS_SCRIPT = """
return [...document.querySelectorAll("#count, #price, #calculate, a, fieldset label, dialog[open] button")]
    .map((e) => { const r = e.getBoundingClientRect(); return [e.id || e.textContent.trim(), r.width, r.height]; });
"""

# Whatever sticks out past the viewport's right edge makes a reader scroll sideways.
OVERFLOW_SCRIPT = """
const width = document.documentElement.clientWidth;
const out = [...document.querySelectorAll("body *")]
    .filter((e) => e.checkVisibility() && e.getBoundingClientRect().right > width + 0.5)
    .map((e) => e.tagName + (e.id ? "#" + e.id : "") + " " + (e.textContent || "").trim().slice(0, 20));
return [document.documentElement.scrollWidth, width, out];
"""


class Layout(SharedBrowser):
    """Each layout in each engine by what its driver offers. Chromium: its
    own emulation of the viewport, the device's pixels and the colour scheme.
    Firefox: WebDriver BiDi's viewport and device pixels; its colour scheme
    from a preference, so a browser of its own for the dark one. WebKitGTK:
    MiniBrowser's window is no narrower than about 450 px, and WebDriver has
    no device pixels or zoom for it, so the page in a frame of the layout's
    size at one device pixel a CSS px (200 %'s layout, not its sharper
    text); dark from MiniBrowser's dark mode, a browser of its own."""

    dark = False

    def emulate(self, width, height, scale, scheme):
        if arguments.engine == "chromium":
            self.metrics = {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": width < 400}
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", self.metrics)
            self.driver.execute_cdp_cmd(
                "Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": scheme}]}
            )
            self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})
            self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.setEmulatedMedia", {"features": []})
            self.page.open()
            return
        if (scheme == "dark") != type(self).dark:
            type(self).driver.quit()
            type(self).dark = scheme == "dark"
            type(self).driver = self.driver = start_browser(dark=type(self).dark)
            self.page = Page(self.driver)
        # Each layout sets all of it (a browser of a scheme may end with a
        # case, so nothing is left to undo after it).
        if arguments.engine == "firefox":
            self.driver.command("browsingContext.setViewport", {"context": self.driver.context,
                                "viewport": {"width": width, "height": height}, "devicePixelRatio": scale})
            self.page.open()
        else:
            self.page.open_framed(width, height)
        self.assertEqual(self.page.script("return [innerWidth, innerHeight]"), [width, height])

    def screenshot(self, name, whole_page=True):
        """The page into the screenshots' folder, the whole page in a
        viewport as tall as the page (in WebKit, the framed page); a box
        with its backdrop as the viewport shows it."""
        folder = Path(arguments.screenshots)
        folder.mkdir(parents=True, exist_ok=True)
        if arguments.engine == "firefox":
            shot = self.driver.command("browsingContext.captureScreenshot",
                                       {"context": self.driver.context, "origin": "document" if whole_page else "viewport"})
        elif arguments.engine == "webkit":
            shot = {"data": self.driver.get_screenshot_as_base64()}
        else:
            if whole_page:
                height = self.page.script("return document.documentElement.scrollHeight")
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {**self.metrics, "height": max(height, self.metrics["height"])})
            shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {})
            if whole_page:
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", self.metrics)
        (folder / f"{name}.png").write_bytes(base64.b64decode(shot["data"]))

    def check_contrast(self, within, texts):
        """Every text's contrast, TEXTS among those checked."""
        found = self.page.script(TEXT_COLOURS_SCRIPT, within)
        self.assertLessEqual(set(texts), {text for _, text, _, _ in found})
        for where, text, colour, backgrounds in found:
            background = (255, 255, 255, 1.0)
            for layer in reversed(backgrounds):
                background = over(parse_colour(layer), background)
            ratio = contrast(over(parse_colour(colour), background), background)
            self.assertGreaterEqual(ratio, 4.5, f"{where} {text!r}: {colour} on {backgrounds}")

    def check_targets(self, names):
        found = self.page.script(TARGETS_SCRIPT)
        self.assertLessEqual(set(names), {name for name, _, _ in found})
        for name, width, height in found:
            self.assertGreaterEqual(min(width, height), 24, f"the target {name!r} is {width:.0f} × {height:.0f}")

    def check_no_sideways_scrolling(self):
        scroll_width, viewport_width, sticking_out = self.page.script(OVERFLOW_SCRIPT)
        self.assertEqual(sticking_out, [])
        self.assertLessEqual(scroll_width, viewport_width)

    def schemes_first(self, layouts):
        """LAYOUTS, those in the browser's scheme first: where a scheme needs
        a browser of its own, one start less."""
        return sorted(layouts, key=lambda layout: (layout[-1] == "dark") != type(self).dark)

    def test_each_layout_whole_readable_and_in_reach(self):
        for name, width, height, scale, scheme in self.schemes_first(LAYOUTS):
            with self.subTest(layout=name):
                self.emulate(width, height, scale, scheme)
                self.assertEqual(self.page.script("return matchMedia('(prefers-color-scheme: dark)').matches"), scheme == "dark")
                self.page.ask("2", 3)
                self.check_no_sideways_scrolling()
                self.check_contrast(None, ["Anzahl der Tipps:", "2", "Gültigkeitsdauer", CAPTIONS[7], "Preis errechnen",
                                           "35,90", "Olva", "Hinweise", "6 Richtige:", "3 000 000 Olva", "Valdrop"])
                self.check_targets(["count", "price", "calculate", "maker", *CAPTIONS])
                self.screenshot(name)
                self.page.ask("<img src=x onerror=alert(1)>", 1)
                self.page.wait_until(self.page.error_open, "the error box")
                self.check_no_sideways_scrolling()
                self.check_contrast("#error-box", ["Lottopreis", "'<img src=x onerror=alert(1)>' is not a valid floating point value.", "OK"])
                self.check_targets(["OK"])
                self.screenshot(name + "-error", whole_page=False)
                self.page.close_error("click OK")

    def test_the_focus_is_visible_on_each_control_in_turn(self):
        if arguments.engine == "firefox":
            # Headless, and on a display too, Firefox driven through WebDriver
            # BiDi never has the system's focus (document.hasFocus() is
            # false, focusmanager.testmode or not), and Firefox matches
            # :focus and :focus-visible only in a focused window.
            self.skipTest("Firefox's window never has the focus through WebDriver BiDi, so no focus is drawn")
        for (scheme,) in self.schemes_first([("light",), ("dark",)]):
            with self.subTest(scheme=scheme):
                self.emulate(1280, 900, 1, scheme)
                self.assertEqual(self.page.focused(), self.page.count, "the count has the focus at first")
                self.assertEqual(self.page.script("const c = arguments[0]; return [c.selectionStart, c.selectionEnd]", self.page.count), [0, 1])
                expected = ["count", "validity-1", "calculate", "price", "maker"]
                reached = []
                for step in range(len(expected)):
                    if step:
                        ActionChains(self.driver).send_keys(Keys.TAB).perform()
                    element = self.page.focused()
                    reached.append(element.get_attribute("id") or f"validity-{element.get_attribute('value')}")
                    style = self.page.script(
                        "const s = getComputedStyle(arguments[0]); return [s.outlineStyle, s.outlineWidth, s.outlineColor];", element
                    )
                    self.assertEqual(style[0], "solid", reached[-1])
                    self.assertGreaterEqual(float(style[1].removesuffix("px")), 2, reached[-1])
                    face = parse_colour(self.page.script("return getComputedStyle(document.body).backgroundColor"))
                    self.assertGreaterEqual(contrast(parse_colour(style[2]), face), 3, f"{reached[-1]}: {style[2]}")
                    if step == len(expected) - 1:
                        self.screenshot(f"focus-{scheme}")
                self.assertEqual(reached, expected, "the focus goes in the screen's order")


class Phone(SharedBrowser):
    """The page on a phone's width, 320 and 390 CSS px, used by touch where
    the engine's driver can touch: Chromium's mobile emulation with touch,
    Firefox's WebDriver BiDi touch pointer. WebKitWebDriver takes a touch
    pointer's actions but WebKitGTK gets them as the mouse's (pointerType
    "mouse", no touch events), so there the taps are clicks, in a frame of
    that width."""

    WIDTHS = (320, 390)

    def viewport(self, width, height):
        if arguments.engine == "chromium":
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                        {"width": width, "height": height, "deviceScaleFactor": 2, "mobile": True})
            self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
            self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})
            self.addCleanup(self.driver.execute_cdp_cmd, "Emulation.setTouchEmulationEnabled", {"enabled": False})
        elif arguments.engine == "firefox":
            self.driver.command("browsingContext.setViewport", {"context": self.driver.context,
                                "viewport": {"width": width, "height": height}, "devicePixelRatio": 2})
            self.addCleanup(self.driver.command, "browsingContext.setViewport",
                            {"context": self.driver.context, "viewport": None, "devicePixelRatio": None})
        else:
            # MiniBrowser's window is no narrower than about 450 px: the page
            # in a frame of the phone's width (and taller than the page, so
            # that no scroll bar takes from it) has that viewport.
            self.page.open_framed(width, 2000)
            self.addCleanup(self.driver.switch_to.default_content)
            self.assertEqual(self.page.script("return innerWidth"), width)
            return
        self.page.open()
        self.assertEqual(self.page.script("return innerWidth"), width)

    def tap(self, element):
        if arguments.engine == "webkit":
            element.click()
            return
        self.page.script("arguments[0].scrollIntoView({block: 'center'})", element)
        if arguments.engine == "firefox":
            element.click("touch")
            return
        finger = PointerInput(interaction.POINTER_TOUCH, "finger")
        actions = ActionBuilder(self.driver, mouse=finger)
        actions.pointer_action.move_to(element).pointer_down().pointer_up()
        actions.perform()

    def test_a_price_by_touch_at_each_width(self):
        for width in self.WIDTHS:
            with self.subTest(width=width):
                self.viewport(width, 700)
                self.page.script("window.pointers = []; addEventListener('pointerdown', (e) => pointers.push(e.pointerType), true);")
                self.tap(self.page.count)
                ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL).send_keys("31").perform()
                self.tap(self.page.option(8))
                self.tap(self.page.calculate)
                self.assertEqual(self.page.value(self.page.price), "2125,30")
                self.assertTrue(self.page.option(8).get_property("checked"))
                self.assertEqual(self.page.script("return window.pointers"), ["mouse" if arguments.engine == "webkit" else "touch"] * 3)
                scroll_width, viewport_width, sticking_out = self.page.script(OVERFLOW_SCRIPT)
                self.assertEqual((sticking_out, scroll_width <= viewport_width), ([], True))
                for name, target_width, target_height in self.page.script(TARGETS_SCRIPT):
                    self.assertGreaterEqual(min(target_width, target_height), 24, f"{width} px: {name!r}")


# Every breach of the page's Content-Security-Policy, kept for the test to
# read: not every driver gives the browser's log, which tells them too.
WATCH_POLICY = """window.violations = [];
document.addEventListener("securitypolicyviolation", (e) => violations.push(`${e.violatedDirective} ${e.blockedURI}`));"""


def start_elsewhere(test):
    """A server on 127.0.0.1 for TEST that stands for every other host as a
    browser's proxy: its port, and the list of what it was asked, which it
    answers with an error."""
    asked = []

    class Elsewhere(http.server.BaseHTTPRequestHandler):
        def parse_request(self):
            understood = super().parse_request()
            if understood:
                asked.append(self.path)
            return understood

        def log_message(self, format, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Elsewhere)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    test.addCleanup(server.server_close)
    test.addCleanup(server.shutdown)
    return server.server_address[1], asked


class SafetyAndRequests(unittest.TestCase):
    def test_no_request_leaves_the_page_and_no_policy_is_broken(self):
        # WebKitWebDriver tells no requests: whatever WebKit asks of any other
        # host goes to a stand-in that keeps it.
        proxy, elsewhere = start_elsewhere(self)
        driver = start_browser(before=WATCH_POLICY, proxy=proxy)
        self.addCleanup(driver.quit)
        if arguments.engine == "firefox":
            driver.command("session.subscribe", {"events": ["network.beforeRequestSent", "log.entryAdded"]})
        page = Page(driver).open()
        page.ask("2,5", 1)
        self.assertEqual(page.value(page.price), "11,70")
        page.ask("<img src=x onerror=alert(1)>", 1)
        page.wait_until(page.error_open, "the error box")
        page.close_error("click OK")
        page.wait_until(
            lambda: page.script("return navigator.serviceWorker.controller !== null"), "the service worker"
        )
        # The page's own requests; and every request of the browser, as its
        # driver tells them, or, in WebKit, as the stand-in was asked them.
        requested = page.script("return performance.getEntriesByType('resource').map((e) => e.name)")
        requested += elsewhere
        if arguments.engine == "chromium":
            for entry in driver.get_log("performance"):
                message = json.loads(entry["message"])["message"]
                if message["method"] == "Network.requestWillBeSent":
                    requested.append(message["params"]["request"]["url"])
        elif arguments.engine == "firefox":
            requested += [event["params"]["request"]["url"] for event in driver.events
                          if event["method"] == "network.beforeRequestSent"]
        self.assertIn(base_url + "core.wasm", requested)
        self.assertEqual([url for url in requested if not url.startswith(base_url)], [])
        # A refused script, style, image or connection is a breach of the
        # policy, and the browsers log it, as they log any failed load.
        # WebKit tells no breach by WebAssembly as an event, and
        # WebKitWebDriver gives no log.
        self.assertEqual(page.script("return window.violations"), [])
        if arguments.engine == "chromium":
            logged = [entry["message"] for entry in driver.get_log("browser") if entry["level"] in ("SEVERE", "WARNING")]
            self.assertEqual(logged, [])
        elif arguments.engine == "firefox":
            logged = [event["params"]["text"] for event in driver.events
                      if event["method"] == "log.entryAdded" and event["params"]["level"] in ("error", "warn")]
            self.assertEqual(logged, [])
        self.assertEqual(page.script("return document.cookie"), "")
        self.assertEqual(page.script("return [localStorage.length, sessionStorage.length]"), [0, 0])


class Offline(unittest.TestCase):
    """Stops the run's server: run on its own, as the last or only class."""

    def test_after_one_visit_a_price_without_the_server(self):
        driver = start_browser()
        self.addCleanup(driver.quit)
        page = Page(driver).open()
        page.wait_until(
            lambda: page.script("return navigator.serviceWorker.controller !== null"), "the service worker"
        )
        stop_server()
        port = urllib.parse.urlsplit(base_url).port
        with self.assertRaises(ConnectionRefusedError), contextlib.closing(socket.socket()) as probe:
            probe.connect(("127.0.0.1", port))
        driver.refresh()
        page.wait_until(lambda: page.calculate.is_enabled(), "the button is enabled")
        page.ask("5", 8)
        self.assertEqual(page.value(page.price), "466,50")


CORE_FAILURE = "Preisberechnung konnte nicht geladen werden!"


def serve_copy(test, change):
    """The page from a copy of the site, changed by CHANGE(folder), on a
    server of its own for TEST: its address."""
    folder = Path(tempfile.mkdtemp())
    test.addCleanup(shutil.rmtree, folder)
    shutil.copytree(arguments.site, folder / "site")
    change(folder / "site")
    process, address = start_server(folder / "site")
    test.addCleanup(process.kill)
    return address


def refuse_core(site):
    (site / "core.wasm").unlink()


def forbid_webassembly(site):
    page = site / "index.html"
    text = page.read_text(encoding="utf-8")
    if " 'wasm-unsafe-eval'" not in text:
        raise RuntimeError("the page's policy does not allow WebAssembly to begin with")
    page.write_text(text.replace(" 'wasm-unsafe-eval'", ""), encoding="utf-8")


class CoreMissing(unittest.TestCase):
    """Where the core cannot run, the page says so instead of leaving the
    button disabled without a word: the message shown, an alert, and the
    button's description."""

    def test_the_message_where_the_core_is_refused_or_forbidden(self):
        driver = start_browser()
        self.addCleanup(driver.quit)
        for why, change in (("core.wasm refused", refuse_core), ("no 'wasm-unsafe-eval'", forbid_webassembly)):
            with self.subTest(why=why):
                page = Page(driver)
                driver.get(serve_copy(self, change))
                failure = page.find("#core-failure")
                page.wait_until(failure.is_displayed, "the message")
                self.assertEqual(failure.text, CORE_FAILURE)
                self.assertFalse(page.calculate.is_enabled())
                self.assertTrue(accessible_as(failure, "alert"))
                self.assertTrue(accessible_as(page.calculate, "button", "Preis errechnen"))
                self.assertEqual(page.calculate.get_attribute("aria-describedby"), "core-failure")
                if arguments.engine == "chromium":
                    # The description as the browser computes it: WebDriver
                    # has no command for it, Chromium's own protocol has.
                    nodes = ax_nodes(driver)
                    button = next(n for n in nodes if ax(n, "role") == "button")
                    self.assertEqual((ax(button, "name"), ax(button, "description")), ("Preis errechnen", CORE_FAILURE))
                    self.assertEqual(len([n for n in nodes if ax(n, "role") == "alert"]), 1)
                elif arguments.engine == "firefox":
                    # One alert in Firefox's tree (BiDi finds nodes by role and
                    # name, not by description).
                    self.assertEqual(driver.locate_accessible(role="alert"), [failure])
                # The disabled button takes no keys: Tab passes it, and
                # nothing is priced.
                self.assertEqual(page.focused(), page.count)
                ActionChains(driver).send_keys(Keys.TAB, Keys.TAB).perform()
                self.assertEqual(page.focused(), page.price)
                self.assertEqual(page.value(page.price), "")

    def test_no_message_where_the_core_runs(self):
        driver = start_browser()
        self.addCleanup(driver.quit)
        page = Page(driver).open()
        self.assertFalse(page.find("#core-failure").is_displayed())
        self.assertIsNone(page.calculate.get_attribute("aria-describedby"))
        if arguments.engine == "chromium":
            button = next(n for n in ax_nodes(driver) if ax(n, "role") == "button")
            self.assertIsNone(ax(button, "description"))
            self.assertEqual([n for n in ax_nodes(driver) if ax(n, "role") == "alert"], [])
        elif arguments.engine == "firefox":
            self.assertEqual(driver.locate_accessible(role="alert"), [])


def accessible_as(element, role, name=None):
    """Whether the browser computes ROLE (and NAME, if given) for ELEMENT:
    WebDriver's computed role and name; Firefox's WebDriver BiDi has neither
    command, but finds the nodes of a role and name."""
    if arguments.engine == "firefox":
        return element in element.driver.locate_accessible(role=role, **({"name": name} if name else {}))
    return element.aria_role == role and (name is None or element.accessible_name == name)


class PriceTold(unittest.TestCase):
    """Where the browser has no ariaNotify (WebKit), the new price is told by
    the status region, which holds it only until the next key or touch, so
    that nothing tells it again later. Chromium is made such a browser by
    taking ariaNotify away before the page runs."""

    def told(self, page):
        return page.find("#price-told").get_property("textContent")

    def press(self, page, *keys):
        ActionChains(page.driver).send_keys(*keys).perform()

    def to_the_button(self, page):
        """The focus onto the button by keys, from the count: Tab to the
        checked option, Tab to the button. (Shift+Tab through
        WebKitWebDriver moves the focus nowhere.)"""
        page.count.click()
        self.press(page, Keys.TAB, Keys.TAB)
        self.assertEqual(page.focused(), page.calculate)

    def test_only_a_new_price_is_in_the_status_region(self):
        if arguments.engine == "firefox":
            self.skipTest("Firefox's WebDriver BiDi gives a button no Space or Enter (see ErrorBox); "
                          "Firefox has ariaNotify, checked below")
        driver = start_browser(before="delete Element.prototype.ariaNotify;")
        self.addCleanup(driver.quit)
        page = Page(driver).open()
        self.assertIsNone(page.script("return document.getElementById('price').ariaNotify"))
        self.assertTrue(accessible_as(page.find("#price-told"), "status"))
        if arguments.engine == "chromium":
            status = next(n for n in ax_nodes(driver) if ax(n, "role") == "status")
            self.assertEqual(ax_property(status, "live"), "polite")
        self.assertEqual(self.told(page), "")
        page.type_count("31")
        page.option(8).click()
        page.calculate.click()
        self.assertEqual((self.told(page), page.value(page.price)), ("2125,30 Olva", "2125,30"))
        # The next key empties it; the same price asked again is told again.
        self.press(page, Keys.TAB)
        self.assertEqual(self.told(page), "")
        self.to_the_button(page)
        self.press(page, Keys.SPACE)
        self.assertEqual(page.focused(), page.calculate)
        self.assertEqual(self.told(page), "2125,30 Olva")
        # Typing into the price box tells nothing as a price.
        self.press(page, Keys.TAB, "5")
        self.assertEqual((self.told(page), page.value(page.price)), ("", "5"))
        self.to_the_button(page)
        self.press(page, Keys.ENTER)
        self.assertEqual((self.told(page), page.value(page.price)), ("2125,30 Olva", "2125,30"))
        # Nothing is left to be told again as the error box closes.
        page.type_count("abc")
        page.calculate.click()
        page.wait_until(page.error_open, "the error box")
        self.assertEqual(self.told(page), "")
        page.close_error(Keys.ESCAPE)
        self.assertEqual(self.told(page), "")

    def test_ariaNotify_where_there_is_one_and_the_region_stays_empty(self):
        if arguments.engine == "webkit":
            self.skipTest("WebKit has no ariaNotify")
        driver = start_browser(before="""const notify = Element.prototype.ariaNotify;
            Element.prototype.ariaNotify = function (text) { (window.told ??= []).push([this.id, text]); return notify.call(this, text); };""")
        self.addCleanup(driver.quit)
        page = Page(driver).open()
        page.ask("31", 8)
        self.assertEqual(page.value(page.price), "2125,30")
        self.assertEqual(page.script("return window.told"), [["price", "2125,30 Olva"]])
        self.assertEqual(self.told(page), "")


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def make_release_b(release_a, release_b):
    """Release B: release A with one rate of the tariff changed in its core,
    one week's price of each tip beyond the 30th from 3,50 to 3,60 (31 tips
    for one week: 106,80 in A, 106,90 in B), a mark in its page, and the
    worker the build would write for them. Its changed files are dated a
    minute after A's, as a host's copy of a newer release is."""
    shutil.copytree(release_a, release_b)
    core = release_b / "core.wasm"
    # The rate as a double, which no other part of the core holds.
    rate_a, rate_b = struct.pack("<d", 3.5), struct.pack("<d", 3.6)
    data = core.read_bytes()
    if data.count(rate_a) != 1:
        raise RuntimeError(f"core.wasm holds the rate 3.5 {data.count(rate_a)} times, not once")
    core.write_bytes(data.replace(rate_a, rate_b))
    page = release_b / "index.html"
    page.write_text(page.read_text(encoding="utf-8").replace("</body>", "<!-- release B -->\n</body>"), encoding="utf-8")
    worker = (release_b / "sw.js").read_text(encoding="utf-8")
    for name in ("core.wasm", "index.html"):
        worker = worker.replace(sha256(release_a / name), sha256(release_b / name))
    worker = re.sub(r'"lottopreis-[0-9a-f]+"', '"lottopreis-release-b"', worker)
    (release_b / "sw.js").write_text(worker, encoding="utf-8")
    newer = max(path.stat().st_mtime for path in release_a.iterdir()) + 60
    for path in (core, page, release_b / "sw.js"):
        os.utime(path, (newer, newer))


class Update(unittest.TestCase):
    """A visitor of release A, served as GitHub Pages serves (max-age=600),
    comes again once the host serves release B in its place: that visit
    prices with B, with B's page and core together, and so does the next one
    offline. Runs its own server, which it stops."""

    def test_the_next_visit_online_and_then_offline_prices_with_the_new_release(self):
        folder = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, folder)
        make_release_b(Path(arguments.site), folder / "b")
        served = folder / "served"
        served.symlink_to(Path(arguments.site).resolve())
        process = subprocess.Popen(
            [sys.executable, str(Path(__file__).resolve().parent.parent / "serve.py"), str(served),
             "--cache-control", "max-age=600"],
            stdout=subprocess.PIPE,
            text=True,
        )
        self.addCleanup(process.kill)
        address = process.stdout.readline().strip()
        driver = start_browser()
        self.addCleanup(driver.quit)

        def visit(release, price, marked):
            page = Page(driver).open(address)
            page.ask("31", 1)
            self.assertEqual((page.value(page.price), "<!-- release B -->" in driver.page_source), (price, marked), release)
            return page

        page = visit("release A", "106,80", False)
        page.wait_until(lambda: page.script("return navigator.serviceWorker.controller !== null"), "the service worker")
        # The host serves B in A's place, all at once.
        (folder / "next").symlink_to(folder / "b")
        (folder / "next").replace(served)
        visit("the next visit, online", "106,90", True)
        # B's worker has kept B whole and taken over; A's cache is gone.
        page.wait_until(
            lambda: driver.execute_async_script("caches.keys().then(arguments[0])") == ["lottopreis-release-b"],
            "release B's cache alone",
        )
        process.terminate()
        process.wait(timeout=WAIT_SECONDS)
        visit("the visit after, offline", "106,90", True)


def main():
    global arguments
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", required=True)
    parser.add_argument("--table", required=True)
    parser.add_argument("--maker-url", required=True)
    parser.add_argument("--screenshots", required=True)
    parser.add_argument("--engine", choices=sorted(PROGRAMS), default="chromium")
    parser.add_argument("tests", nargs="*")
    arguments = parser.parse_args()
    # Selenium's manager must not look for drivers anywhere.
    os.environ["SE_OFFLINE"] = "true"
    # A class that hangs says where, and what its drivers printed, before
    # CTest's limit (120 s) ends it without a word.
    hung = threading.Timer(GIVE_UP_SECONDS, lambda: (faulthandler.dump_traceback(), tell_drivers(), os._exit(1)))
    hung.daemon = True
    hung.start()
    result = unittest.main(argv=[sys.argv[0], "-v", *arguments.tests], exit=False).result
    if not result.wasSuccessful():
        tell_drivers()
        sys.exit(1)


def tell_drivers():
    # What the drivers and browsers printed often names the fault.
    for driver in started:
        print(f"--- what {type(driver).__name__} printed:\n{driver.said()}", file=sys.stderr, flush=True)


if __name__ == "__main__":
    main()
