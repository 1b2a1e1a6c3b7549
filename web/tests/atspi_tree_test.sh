#!/usr/bin/env bash
# The page's accessible objects over AT-SPI, as a screen reader finds them,
# in a browser (Chromium, Firefox ESR or WebKitGTK's MiniBrowser) on a
# virtual X11 display with a window manager and a session bus of its own:
# priced and with the error box open, by real keys through xdotool, each
# moment checked by atspi_page.py.
# Usage: atspi_tree_test.sh chromium|firefox|webkit SITE_FOLDER MAKER_URL
set -euo pipefail
engine=$1
site=$2
maker_url=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/page_browser.sh"
browser=$(browser_programs "$engine") || { echo "FAIL: no engine '$engine'" >&2; exit 1; }
for tool in dbus-run-session dbus-update-activation-environment /usr/libexec/at-spi-bus-launcher Xvfb openbox wmctrl xdotool "$browser" python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing" >&2; exit 1; }
done
[[ -f $site/index.html ]] || { echo "FAIL: no page in $site" >&2; exit 1; }

if [[ -z ${LOTTOPREIS_SESSION_BUS:-} ]]; then
    LOTTOPREIS_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$here/../../tools/virtual-display.sh"
# A home and runtime folder of the test's own, so that the browser starts
# with a fresh profile, in German, and the accessibility bus, which puts its
# socket in the runtime folder (or else in the home's cache), is this test's
# and no other's beside it; the services the session bus starts get them too.
export HOME=$work/home XDG_RUNTIME_DIR=$work/run LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8
unset LANGUAGE XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
dbus-update-activation-environment HOME XDG_RUNTIME_DIR
start_window_manager
python3 "$here/../serve.py" "$site" >"$work/address" 2>"$work/serve.log" &
pids+=($!)
await test -s "$work/address"

page() {
    /usr/bin/python3 "$here/atspi_page.py" "$@" ||
        fail "atspi_page.py $1$(grep -v dbus "$work/browser.log" | tail -n 20 | sed "s/^/\n$engine: /")"
}
start_browser "$engine" "$(head -n 1 "$work/address")"
page ready
# The count has the focus with its text selected. Down moves to the next
# option and checks it, as no screen reader takes the arrow keys here.
xdotool type 31
xdotool key Tab Down Down Down Down Down Down Down Tab space
page price "$maker_url"
xdotool key shift+Tab shift+Tab ctrl+a
xdotool type abc
xdotool key Tab Tab space
page error
xdotool key Escape
page closed
echo "$engine: the page's accessibility tree test passed"
