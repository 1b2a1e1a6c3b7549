"""WebKitGTK's MiniBrowser, which has no headless mode, through
WebKitWebDriver on an Xvfb display of its own."""
import os
import subprocess

from selenium import webdriver

from held_port import WebKitWebDriver

WEBKITWEBDRIVER = "/usr/bin/WebKitWebDriver"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"


def start_display():
    """Xvfb: the process and the display's name, which it gives once it is
    ready."""
    read, write = os.pipe()
    display = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=[write], stderr=subprocess.DEVNULL,
    )
    os.close(write)
    with os.fdopen(read) as named:
        return display, ":" + named.readline().strip()


def start(display_name, language, arguments=()):
    """A fresh MiniBrowser on the display, speaking LANGUAGE, given
    MiniBrowser's ARGUMENTS, its window 1280 by 900 at the top left. WebKitGTK
    takes its language from LANG, where that locale is there (else en-US),
    and nothing of LANGUAGE."""
    options = webdriver.WebKitGTKOptions()
    options.binary_location = MINIBROWSER
    for argument in ("--automation", *arguments):
        options.add_argument(argument)
    environment = dict(os.environ, DISPLAY=display_name, LANG=language.replace("-", "_") + ".UTF-8")
    environment.pop("LANGUAGE", None)
    environment.pop("LC_ALL", None)
    driver = webdriver.WebKitGTK(options=options, service=WebKitWebDriver(WEBKITWEBDRIVER, env=environment))
    driver.set_window_rect(x=0, y=0, width=1280, height=900)
    return driver
