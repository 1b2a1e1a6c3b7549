#!/usr/bin/env python3
"""Measures the web page: the bytes a first visit transfers (every file the
service worker keeps, compressed with gzip as a host would send them) and the
time from navigation to ready for a price (the button enabled), in headless
Chromium, against the same page with a stub in place of the core, in the
same run, first visits alternately. Prints each figure with its target;
nothing here fails on a figure.

Usage: web_page.py SITE_FOLDER [--runs N]"""
import argparse
import gzip
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.support.ui import WebDriverWait

SERVE = Path(__file__).resolve().parent.parent / "web" / "serve.py"
sys.path.insert(0, str(SERVE.parent / "tests"))
from held_port import ChromeDriver  # noqa: E402

# A core that is there at once: what the page costs without the WebAssembly.
# core.wasm stays, so that both pages' service workers keep the same files.
STUB_CORE = "export default function createCore() { return Promise.resolve({}); }\n"

# Notes the moment the button is enabled, in milliseconds from navigation;
# set up before any of the page's own scripts runs.
READY_PROBE = """
new MutationObserver((changes, observer) => {
    const button = document.getElementById("calculate");
    if (button && !button.disabled) {
        window.lottopreisReadyAt = performance.now();
        observer.disconnect();
    }
}).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ["disabled"] });
"""


def serve(folder):
    # Quiet: clearing an origin cuts off its service worker's downloads.
    process = subprocess.Popen(
        [sys.executable, str(SERVE), str(folder)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True
    )
    return process, process.stdout.readline().strip()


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
    ):
        options.add_argument(switch)
    return webdriver.Chrome(service=ChromeDriver("/usr/bin/chromedriver"), options=options)


def first_visit(driver, url):
    """Milliseconds from navigation to the enabled button, with nothing of
    the page kept from before: no cache, no service worker."""
    origin = url.rstrip("/")
    driver.execute_cdp_cmd("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "all"})
    driver.get(url)
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return window.lottopreisReadyAt !== undefined"))
    return driver.execute_script("return window.lottopreisReadyAt")


def report_bytes(site):
    print("Bytes of a first visit (every file the service worker keeps):")
    total_raw = total_gzip = 0
    for path in sorted(p for p in site.rglob("*") if p.is_file()):
        raw = path.read_bytes()
        packed = len(gzip.compress(raw, compresslevel=9, mtime=0))
        total_raw += len(raw)
        total_gzip += packed
        print(f"  {path.relative_to(site)!s:28} {len(raw):8} bytes, gzip {packed:7}")
    print(f"  together                     {total_raw:8} bytes, gzip {total_gzip:7}  (target: gzip <= 100 KB = 102400)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("site", type=Path)
    parser.add_argument("--runs", type=int, default=41)
    arguments = parser.parse_args()
    report_bytes(arguments.site)

    with tempfile.TemporaryDirectory() as scratch:
        stub_site = Path(scratch) / "site"
        shutil.copytree(arguments.site, stub_site)
        (stub_site / "core.js").write_text(STUB_CORE, encoding="utf-8")
        servers = [serve(arguments.site), serve(stub_site)]
        driver = start_chromium()
        try:
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": READY_PROBE})
            times = {"core": [], "stub": []}
            first_visit(driver, servers[0][1])  # Chromium's own first-use costs
            for _ in range(arguments.runs):
                times["core"].append(first_visit(driver, servers[0][1]))
                times["stub"].append(first_visit(driver, servers[1][1]))
        finally:
            driver.quit()
            for process, _ in servers:
                process.terminate()
                process.wait()

    core, stub = statistics.median(times["core"]), statistics.median(times["stub"])
    print(f"Navigation to ready, median of {arguments.runs} first visits each, alternately:")
    print(f"  the page with its core   {core:7.1f} ms  (from {min(times['core']):.1f} to {max(times['core']):.1f})")
    print(f"  the page with a stub     {stub:7.1f} ms  (from {min(times['stub']):.1f} to {max(times['stub']):.1f})")
    print(f"  ratio                    {core / stub:7.2f}     (target: <= 1.2)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
