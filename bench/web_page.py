#!/usr/bin/env python3
"""Measures the web page in Chromium, Firefox ESR and WebKitGTK, all in one
run: the bytes of a first visit (every file the service worker keeps, text
compressed with gzip as a host sends it) and the time from navigation to
ready for a price (the button enabled), against the same page with a stub in
place of the core. The engines take turns, and within each engine the two
pages alternate, first visits all: each visit has a folder of its own on the
server, so that nothing of an earlier one is in the browser's cache, and no
service worker of an earlier one serves it. Prints medians and their spread,
where the page's time went, and each figure with its target; nothing here
fails on a figure.

Usage: web_page.py SITE_FOLDER [--runs N] [--engines chromium,firefox,webkit]"""
import argparse
import functools
import gzip
import hashlib
import http.server
import re
import shutil
import statistics
import sys
import tempfile
import threading
import time
from pathlib import Path

from selenium import webdriver

WEB = Path(__file__).resolve().parent.parent / "web"
sys.path[:0] = [str(WEB), str(WEB / "tests")]
import bidi_firefox  # noqa: E402
import minibrowser  # noqa: E402
import serve  # noqa: E402
from held_port import ChromeDriver  # noqa: E402

ENGINES = ("chromium", "firefox", "webkit")
WAIT_SECONDS = 20

# A core that is there at once: what the page costs without the WebAssembly.
# core.wasm stays, so that both pages' service workers keep the same files,
# but the stub page does not ask for it ahead.
STUB_CORE = "export default function createCore() { return Promise.resolve({}); }\n"
CORE_PRELOAD = re.compile(r'<link rel="preload" href="core\.wasm"[^>]*>\n')

# Put ahead of the page's module, in both pages alike, so that it needs no
# engine's way of running a script before the page's own: the moment the
# button is enabled, in milliseconds from navigation, and whether a service
# worker served the page (a first visit has none).
READY_PROBE = """\
{
    const button = document.getElementById("calculate");
    const controlled = navigator.serviceWorker?.controller != null;
    new MutationObserver(() => {
        if (!button.disabled) window.lottopreisReady ??= { at: performance.now(), controlled };
    }).observe(button, { attributes: true, attributeFilter: ["disabled"] });
}
"""

# When the document, the files and the core came, in milliseconds from
# navigation; the core's entries, of which a second means that its preload
# was not used.
TIMINGS = """\
const navigation = performance.getEntriesByType("navigation")[0];
const came = { document: navigation.responseEnd, "modules run": navigation.domContentLoadedEventStart };
const wasm = [];
for (const entry of performance.getEntriesByType("resource")) {
    const name = new URL(entry.name).pathname.split("/").pop();
    if (name === "core.wasm") wasm.push(entry);
    else came[name] ??= entry.responseEnd;
}
if (wasm.length) {
    came["core.wasm asked"] = wasm[0].startTime;
    came["core.wasm"] = wasm[0].responseEnd;
}
return { came, wasmRequests: wasm.length };
"""

# The page's service worker installed (its install fetches every file), then
# let go, so that nothing of this visit goes on into the next one.
SETTLE = """\
navigator.serviceWorker.ready.then((registration) => registration.unregister()).then((done) => {
    window.lottopreisSettled = done;
});
"""


def gzip_size(data):
    return len(gzip.compress(data, compresslevel=9, mtime=0))


def sent_size(path, data):
    """What a host sends of a file: text compressed, images as they are."""
    return len(data) if path.suffix == ".png" else gzip_size(data)


def report_bytes(site):
    print("Bytes of a first visit (every file the service worker keeps; PNGs as they are):")
    total_raw = total_sent = 0
    for path in sorted(p for p in site.rglob("*") if p.is_file()):
        raw = path.read_bytes()
        total_raw += len(raw)
        total_sent += sent_size(path, raw)
        print(f"  {path.relative_to(site)!s:28} {len(raw):8} bytes, gzip {gzip_size(raw):7}, sent {sent_size(path, raw):7}")
    print(f"  together                     {total_raw:8} bytes,               sent {total_sent:7}  (target: <= 40 KB = 40960)")


def replace_file(site, name, text):
    """NAME in SITE with TEXT, and its SHA-256 in the service worker with it,
    so that the worker keeps the file."""
    path = site / name
    old = hashlib.sha256(path.read_bytes()).hexdigest()
    path.write_text(text, encoding="utf-8")
    worker = site / "sw.js"
    worker.write_text(worker.read_text(encoding="utf-8").replace(old, hashlib.sha256(path.read_bytes()).hexdigest()), encoding="utf-8")


def make_pages(site, scratch):
    """The page and the stub page as measured: copies of SITE with the probe."""
    pages = {}
    for kind in ("core", "stub"):
        copy = scratch / kind
        shutil.copytree(site, copy)
        replace_file(copy, "lottopreis.js", READY_PROBE + (copy / "lottopreis.js").read_text(encoding="utf-8"))
        if kind == "stub":
            replace_file(copy, "core.js", STUB_CORE)
            replace_file(copy, "index.html", CORE_PRELOAD.sub("", (copy / "index.html").read_text(encoding="utf-8")))
        pages[kind] = copy
    return pages


class Quiet(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that leaves a page cuts off what it was still fetching.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Server:
    """A page's files, as serve.py serves them, under a folder of each
    visit's own (/visit-N/), with the requests each visit made."""

    def __init__(self, folder):
        self.requests = {}
        self.sizes = {p.relative_to(folder).as_posix(): sent_size(p, p.read_bytes()) for p in folder.rglob("*") if p.is_file()}
        server = self

        class Handler(serve.Handler):
            def translate_path(self, path):
                visit, _, rest = path.lstrip("/").partition("/")
                name = rest.split("?")[0] or "index.html"
                # The service worker's install asks past the browser's cache.
                asked_again = self.headers.get("Cache-Control") == "no-cache"
                server.requests.setdefault(visit, []).append((name, asked_again))
                return super().translate_path("/" + rest)

        self.http = Quiet(("127.0.0.1", 0), functools.partial(Handler, directory=str(folder)))
        self.visits = 0
        threading.Thread(target=self.http.serve_forever, daemon=True).start()

    def next_visit(self):
        self.visits += 1
        return f"http://127.0.0.1:{self.http.server_address[1]}/visit-{self.visits}/"

    def sent(self, visit, asked_again):
        """Requests of VISIT (the service worker's or the page's) and the
        bytes sent for them."""
        asked = [name for name, again in self.requests.get(visit, []) if again == asked_again]
        return len(asked), sum(self.sizes.get(name, 0) for name in asked)

    def stop(self):
        self.http.shutdown()
        self.http.server_close()


def start_chromium():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for switch in (
        "--headless",
        "--no-sandbox",
        "--window-size=1280,900",
        "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        # Each visit compiles the core, as a first visit does: V8 would
        # otherwise take it from its own copy of the last visit's.
        "--js-flags=--no-wasm-native-module-cache",
    ):
        options.add_argument(switch)
    options.add_experimental_option("prefs", {"intl.accept_languages": "de-DE"})
    return webdriver.Chrome(service=ChromeDriver("/usr/bin/chromedriver"), options=options)


def engine_name(engine, driver):
    if engine == "firefox":
        version = re.search(r"Firefox/([\d.]+)", driver.execute_script("return navigator.userAgent"))[1]
    else:
        version = driver.capabilities["browserVersion"]
    return {"chromium": "Chromium", "firefox": "Firefox ESR", "webkit": "WebKitGTK"}[engine] + " " + version


def poll(driver, value, what):
    """VALUE in the page once it is there. Asked for again and again, as not
    every engine's WebDriver waits for a promise; the page notes its own
    times, so the asking costs the figures nothing."""
    deadline = time.monotonic() + WAIT_SECONDS
    while (found := driver.execute_script(f"return {value}")) is None:
        if time.monotonic() > deadline:
            raise RuntimeError(f"waited {WAIT_SECONDS} s for {what}")
        time.sleep(0.01)
    return found


def first_visit(driver, server):
    url = server.next_visit()
    driver.get(url)
    ready = poll(driver, "window.lottopreisReady", f"{url}: the button enabled")
    timings = driver.execute_script(TIMINGS)
    driver.execute_script(SETTLE)
    poll(driver, "window.lottopreisSettled", f"{url}: the service worker installed")
    visit = url.rstrip("/").rsplit("/", 1)[1]
    return {
        "ready": ready["at"],
        "controlled": ready["controlled"],
        "came": timings["came"],
        "wasm requests": timings["wasmRequests"],
        "page": server.sent(visit, False),
        "worker": server.sent(visit, True),
    }


def spread(values):
    quartiles = statistics.quantiles(values, n=4)
    return f"{statistics.median(values):6.1f} ms  (quartiles {quartiles[0]:.1f}-{quartiles[2]:.1f}, from {min(values):.1f} to {max(values):.1f})"


def report_engine(name, visits):
    core, stub = ([v["ready"] for v in visits[kind]] for kind in ("core", "stub"))
    pairs = [c / s for c, s in zip(core, stub)]
    print(f"{name}: navigation to ready, {len(core)} first visits of each page, alternately:")
    print(f"  the page with its core   {spread(core)}")
    print(f"  the page with a stub     {spread(stub)}")
    print(f"  ratio of the medians     {statistics.median(core) / statistics.median(stub):6.2f}     (target: <= 1.10)")
    quartiles = statistics.quantiles(pairs, n=4)
    print(f"  ratio, visit by visit    {statistics.median(pairs):6.2f}     (quartiles {quartiles[0]:.2f}-{quartiles[2]:.2f})")
    for kind in ("core", "stub"):
        came = {}
        for visit in visits[kind]:
            for what, at in visit["came"].items():
                came.setdefault(what, []).append(at)
        came["ready"] = [v["ready"] for v in visits[kind]]
        steps = sorted((statistics.median(at), what) for what, at in came.items() if len(at) == len(visits[kind]))
        print(f"  {kind} page, medians:  " + ", ".join(f"{what} {at:.1f}" for at, what in steps))
    for kind in ("core", "stub"):
        page = statistics.median_low([v["page"] for v in visits[kind]])
        worker = statistics.median_low([v["worker"] for v in visits[kind]])
        print(f"  {kind} page sent: {page[0]} files, {page[1]} B to the page; {worker[0]} files, {worker[1]} B past the browser's cache (the service worker)")
    served = sum(v["controlled"] for kind in visits for v in visits[kind])
    if served:
        print(f"  NOT first visits: {served} served by a service worker")
    twice = sum(v["wasm requests"] > 1 for v in visits["core"])
    if twice:
        print(f"  the core asked for twice in {twice} of {len(core)} visits: the engine's fetch did not take its preload")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("site", type=Path)
    parser.add_argument("--runs", type=int, default=41)
    parser.add_argument("--engines", default=",".join(ENGINES))
    arguments = parser.parse_args()
    engines = arguments.engines.split(",")
    report_bytes(arguments.site)

    with tempfile.TemporaryDirectory() as scratch:
        pages = make_pages(arguments.site, Path(scratch))
        servers = {kind: Server(folder) for kind, folder in pages.items()}
        display = drivers = None
        try:
            drivers = {}
            for engine in engines:
                if engine == "chromium":
                    drivers[engine] = start_chromium()
                elif engine == "firefox":
                    # Times finer than whole milliseconds, as Chromium gives them;
                    # WebKitGTK has no such setting.
                    drivers[engine] = bidi_firefox.Firefox("de-DE", {"privacy.reduceTimerPrecision": False})
                else:
                    display, name = minibrowser.start_display()
                    drivers[engine] = minibrowser.start(name, "de-DE")
            visits = {engine: {"core": [], "stub": []} for engine in engines}
            for engine, driver in drivers.items():
                # Each engine's own first-use costs.
                for kind in servers:
                    first_visit(driver, servers[kind])
            for run in range(arguments.runs):
                for engine, driver in drivers.items():
                    for kind in ("core", "stub") if run % 2 == 0 else ("stub", "core"):
                        visits[engine][kind].append(first_visit(driver, servers[kind]))
            names = {engine: engine_name(engine, driver) for engine, driver in drivers.items()}
        finally:
            for driver in (drivers or {}).values():
                driver.quit()
            if display:
                display.kill()
            for server in servers.values():
                server.stop()

    for engine in engines:
        report_engine(names[engine], visits[engine])
    return 0


if __name__ == "__main__":
    sys.exit(main())
