"""Firefox through the WebDriver BiDi it speaks itself, for the page's tests.

Debian has no geckodriver, Firefox's classic WebDriver; Firefox itself
answers WebDriver BiDi on a WebSocket, over which Debian's websockets
client reaches it. Firefox is started on port 0 and names the port it has
bound, so that nothing else can take it in between. What the tests use of a
Selenium driver (a page loaded, tabs and frames switched to, elements found
and read, clicks, keys through ActionChains, scripts run) is given here with
the same names, so that one suite drives every engine; and of BiDi's own,
what Selenium has no name for (the viewport, screenshots, preload scripts,
events, nodes found in the accessibility tree)."""
import json
import os
import re
import shutil
import subprocess
import tempfile

from selenium.webdriver.remote.command import Command
from websockets.sync.client import connect

WAIT_SECONDS = 20
FIREFOX = "/usr/bin/firefox-esr"
ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf"


class BiDiError(Exception):
    pass


def _local(value):
    """A script's argument as BiDi's local value."""
    if isinstance(value, Element):
        return {"sharedId": value.shared_id}
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [_local(v) for v in value]}
    raise TypeError(f"no BiDi value for {value!r}")


class Element:
    def __init__(self, driver, shared_id):
        self.driver = driver
        self.shared_id = shared_id

    def __eq__(self, other):
        return isinstance(other, Element) and other.shared_id == self.shared_id

    def __hash__(self):
        return hash(self.shared_id)

    def _call(self, function, *args):
        return self.driver.execute_script(f"return ({function})(arguments[0], ...Array.from(arguments).slice(1))", self, *args)

    def get_property(self, name):
        return self._call("(e, n) => e[n]", name)

    def get_attribute(self, name):
        return self._call("(e, n) => e.getAttribute(n)", name)

    @property
    def text(self):
        return self._call("(e) => e.innerText")

    def is_enabled(self):
        return not self._call("(e) => e.disabled === true")

    def is_displayed(self):
        return self._call("(e) => e.checkVisibility()")

    def find_elements(self, by, selector):
        return self.driver._find(selector, self)

    def find_element(self, by, selector):
        found = self.find_elements(by, selector)
        if not found:
            raise LookupError(f"no element {selector}")
        return found[0]

    def click(self, pointer="mouse"):
        """A real click (or a tap) at the element's middle, as WebDriver's
        click is. Firefox takes the pointer through its compositor, which
        learns of the page's scroll only from the next frame painted: a
        pointer before that finds the page where it was, puts it back there
        and clicks what lay there (seen at 200 %, one run in two). So the
        element into view, then two frames."""
        self._call("""async (e) => {
            e.scrollIntoView({block: 'center'});
            await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
        }""")
        self.driver._actions([{
            "type": "pointer", "id": pointer, "parameters": {"pointerType": pointer},
            "actions": [
                {"type": "pointerMove", "x": 0, "y": 0, "origin": {"type": "element", "element": {"sharedId": self.shared_id}}},
                {"type": "pointerDown", "button": 0},
                {"type": "pointerUp", "button": 0},
            ],
        }])


class SwitchTo:
    def __init__(self, driver):
        self.driver = driver

    @property
    def active_element(self):
        return self.driver.execute_script("return document.activeElement")

    def window(self, handle):
        self.driver.command("browsingContext.activate", {"context": handle})
        self.driver.tab = self.driver.context = handle

    def frame(self, index):
        tree = self.driver.command("browsingContext.getTree", {"root": self.driver.context, "maxDepth": 1})
        self.driver.context = tree["contexts"][0]["children"][index]["context"]

    def default_content(self):
        self.driver.context = self.driver.tab


class Firefox:
    """A fresh Firefox ESR, headless, with a profile of its own."""

    def __init__(self, language, preferences=None, headless=True):
        self.profile = tempfile.mkdtemp()
        settings = {
            "intl.accept_languages": language,
            "browser.shell.checkDefaultBrowser": False,
            "datareporting.policy.dataSubmissionEnabled": False,
            "toolkit.telemetry.reportingpolicy.firstRun": False,
            "app.update.disabledForTesting": True,
            "browser.startup.homepage_override.mstone": "ignore",
            "network.dns.disableIPv6": True,
            # Headless, the window never has the system's focus, and Firefox
            # then leaves Space and Enter on a button, and Enter in a
            # dialog, without their default actions; in test mode it takes
            # itself as focused.
            "focusmanager.testmode": True,
            **(preferences or {}),
        }
        with open(os.path.join(self.profile, "user.js"), "w", encoding="utf-8") as user:
            for name, value in settings.items():
                user.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self.process = subprocess.Popen(
            [FIREFOX, *(["--headless"] if headless else []), "--no-remote", "--profile", self.profile, "--remote-debugging-port=0", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
            env=dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1"),
        )
        address = None
        for line in self.process.stderr:
            found = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
            if found:
                address = found[1]
                break
        if not address:
            raise BiDiError(f"Firefox ended ({self.process.wait()}) without naming its WebDriver BiDi port")
        # The rest of its output is read away into a file, so that it never
        # blocks on it and is there to read when a test fails.
        self.output = tempfile.TemporaryFile()
        self._drain = subprocess.Popen(["cat"], stdin=self.process.stderr, stdout=self.output)
        self.socket = connect(address + "/session", max_size=None, open_timeout=WAIT_SECONDS)
        self.next_id = 0
        # Events of the modules subscribed to, in the order they came.
        self.events = []
        self.command("session.new", {"capabilities": {}})
        # The tab's context, and the one scripts and input go to (a frame
        # of it, once switched to).
        self.tab = self.context = self.window_handles[0]
        # The tab and its window take the focus, as a user's would.
        self.command("browsingContext.activate", {"context": self.context})
        self.switch_to = SwitchTo(self)
        self.timeout = WAIT_SECONDS

    def said(self):
        """What Firefox has printed so far."""
        self.output.seek(0)
        return self.output.read().decode(errors="replace")

    def command(self, method, params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv(timeout=60))
            if message.get("type") == "event":
                self.events.append(message)
                continue
            if message.get("id") != self.next_id:
                continue
            if message.get("type") == "error":
                raise BiDiError(f"{method}: {message.get('error')}: {message.get('message')}")
            return message["result"]

    def add_preload_script(self, source):
        """SOURCE runs in every page before the page's own scripts."""
        self.command("script.addPreloadScript", {"functionDeclaration": f"() => {{ {source} }}"})

    def locate_accessible(self, **value):
        """The elements of Firefox's accessibility tree with the role and
        name given (either may be left out), in the document's order."""
        found = self.command("browsingContext.locateNodes", {
            "context": self.context, "locator": {"type": "accessibility", "value": value},
        })
        return [Element(self, node["sharedId"]) for node in found["nodes"]]

    def get(self, url):
        self.command("browsingContext.navigate", {"context": self.context, "url": url, "wait": "complete"})

    def refresh(self):
        self.command("browsingContext.reload", {"context": self.context, "wait": "complete"})

    @property
    def current_url(self):
        return self.execute_script("return location.href")

    @property
    def window_handles(self):
        return [c["context"] for c in self.command("browsingContext.getTree", {"maxDepth": 0})["contexts"]]

    @property
    def current_window_handle(self):
        return self.tab

    @property
    def page_source(self):
        return self.execute_script("return document.documentElement.outerHTML")

    def _value(self, remote):
        kind = remote.get("type")
        if kind in ("undefined", "null"):
            return None
        if kind == "node":
            return Element(self, remote["sharedId"])
        if kind in ("array", "nodelist", "htmlcollection"):
            return [self._value(v) for v in remote.get("value", [])]
        if kind == "object":
            return {k if isinstance(k, str) else self._value(k): self._value(v) for k, v in remote.get("value", [])}
        if kind == "number" and isinstance(remote.get("value"), str):
            return float(remote["value"].replace("Infinity", "inf"))
        return remote.get("value")

    def execute_script(self, body, *args):
        result = self.command("script.callFunction", {
            "functionDeclaration": f"function () {{ {body} }}",
            "arguments": [_local(a) for a in args],
            "target": {"context": self.context},
            "awaitPromise": True,
            "resultOwnership": "none",
            "serializationOptions": {"maxDomDepth": 0},
        })
        if result["type"] == "exception":
            raise BiDiError(result["exceptionDetails"]["text"])
        return self._value(result["result"])

    def execute_async_script(self, body, *args):
        """BODY given a last argument to call with its result, as Selenium's."""
        return self.execute_script(
            f"return new Promise((done) => (function () {{ {body} }}).apply(this, [...arguments, done]))", *args
        )

    def _find(self, selector, within=None):
        return self.execute_script(
            "return [...(arguments[1] || document).querySelectorAll(arguments[0])]", selector, within
        )

    def find_elements(self, by, selector):
        return self._find(selector)

    def find_element(self, by, selector):
        found = self._find(selector)
        if not found:
            raise LookupError(f"no element {selector}")
        return found[0]

    def _actions(self, sources):
        self.command("input.performActions", {"context": self.context, "actions": sources})

    def execute(self, command, params=None):
        """What Selenium's ActionChains sends: W3C actions, whose sources
        BiDi takes as they are, elements but named by their shared id."""
        if command == Command.W3C_ACTIONS:
            sources = json.loads(json.dumps(params["actions"], default=lambda e: {ELEMENT_KEY: e.shared_id}))
            for source in sources:
                for action in source.get("actions", []):
                    origin = action.get("origin")
                    if isinstance(origin, dict) and ELEMENT_KEY in origin:
                        action["origin"] = {"type": "element", "element": {"sharedId": origin[ELEMENT_KEY]}}
            self._actions(sources)
            return {"value": None}
        if command == Command.W3C_CLEAR_ACTIONS:
            self.command("input.releaseActions", {"context": self.context})
            return {"value": None}
        raise BiDiError(f"no BiDi for {command}")

    # ActionChains asks which protocol the driver speaks.
    w3c = True

    def set_page_load_timeout(self, seconds):
        pass

    def set_script_timeout(self, seconds):
        pass

    def quit(self):
        try:
            self.command("session.end", {})
        except Exception:
            pass
        self.socket.close()
        self.process.terminate()
        try:
            self.process.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self._drain.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
