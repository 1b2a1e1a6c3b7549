#!/usr/bin/env bash
# Uses the web page in Chromium with the Orca screen reader, keyboard only, as
# a blind user would: Orca and speech-dispatcher with espeak-ng on a virtual
# X11 desktop with a window manager and a session bus of its own, Chromium in
# German with its accessibility on, opened on the page as an app. Real keys go
# in through xdotool; what Orca says is read from its debug log, step by step.
# Usage: screen_reader_test.sh SITE_FOLDER
set -euo pipefail
site=$1
here=$(cd "$(dirname "$0")" && pwd)

for tool in dbus-run-session dbus-update-activation-environment orca speech-dispatcher \
    /usr/lib/speech-dispatcher-modules/sd_espeak-ng /usr/libexec/at-spi-bus-launcher script flock pgrep Xvfb openbox \
    wmctrl xdotool chromium python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing" >&2; exit 1; }
done
[[ -f $site/index.html ]] || { echo "FAIL: no page in $site" >&2; exit 1; }

# The session bus lives as long as the test.
if [[ -z ${LOTTOPREIS_SESSION_BUS:-} ]]; then
    LOTTOPREIS_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

source "$here/../../tools/virtual-display.sh"
source "$here/../../tools/screen-reader.sh"

start_window_manager
# The utterances so far, without a full stop at the end: Orca 48 ends the
# same utterance with one in one run and without in another.
speech() { orca_speech | sed 's/\.$//'; }
# Chromium's own output is long and mostly about the system bus it lacks:
# a failure shows its end only.
fail() {
    echo "FAIL: $*" >&2
    speech | sed 's/^/orca: /' >&2
    grep -v 'dbus' "$work/chromium.log" | tail -n 20 | sed 's/^/chromium: /' >&2
    exit 1
}
start_orca "Bildschirmleser an"

# Each step begins once Orca has settled, acts, and waits until Orca has said
# the step's last words and settled again. starts[k] is the number of
# utterances before step k, names[k] its name.
names=()
starts=()
step() {
    local name=$1 last=$2
    shift 2
    [[ $name == start ]] || await orca_settled
    names+=("$name")
    starts+=("$(speech | wc -l)")
    "$@"
    await heard "${starts[-1]}" "$last"
    await orca_settled
}
python3 "$here/../serve.py" "$site" >"$work/address" 2>"$work/serve.log" &
pids+=($!)
await test -s "$work/address"
address=$(head -n 1 "$work/address")

# Chromium on the display, not headless (which tells AT-SPI nothing), its
# accessibility on from the start, with a fresh profile in German: the page
# takes its decimal separator from the browser's first language, which is
# the profile's, not the locale's, where Chromium has no German of its own
# (chromium-l10n). No name resolves but 127.0.0.1's; --test-type keeps out
# the bar that warns of that flag, which would be a stop for Tab. As an app
# the window is the page alone, and the focus lands in it.
profile=$work/chromium
mkdir -p "$profile/Default"
echo '{"intl": {"accept_languages": "de-DE,de"}}' >"$profile/Default/Preferences"
start_chromium() {
    chromium --no-sandbox --test-type --no-first-run --no-default-browser-check --user-data-dir="$profile" \
        --lang=de-DE --force-renderer-accessibility --password-store=basic --disable-gpu \
        --disable-background-networking --disable-component-update --disable-sync \
        --host-resolver-rules="MAP * ~NOTFOUND, EXCLUDE 127.0.0.1" \
        --window-position=0,0 --window-size=1000,740 --app="$address" >"$work/chromium.log" 2>&1 &
    pids+=($!)
}

captions=("1 Woche (1 Ziehung)" "2 Wochen (2 Ziehungen)" "4 Wochen (4 Ziehungen)" "2 Monate (9 Ziehungen)"
    "3 Monate (14 Ziehungen)" "4 Monate (19 Ziehungen)" "5 Monate (23 Ziehungen)" "6 Monate (28 Ziehungen)")
step start "Anzahl der Tipps: Eingabefeld 1 ausgewählt" start_chromium
step "type 31" "1" typed 31
# On an option Orca leaves focus mode for browse mode: the arrow keys move its
# caret from option to option, which each takes the focus; Space checks one.
step "Tab into the options" "${captions[0]} ausgewählt Radioknopf" keys Tab
for k in 2 3 4 5 6 7 8; do
    step "Down to option $k" "${captions[k - 1]} nicht ausgewählt Radioknopf" keys Down
done
step "Space checks option 8" "ausgewählt" keys space
step "Tab to the button" "Preis errechnen Knopf" keys Tab
step Space "2125,30 Olva" keys space
step "Tab to the price" "Preis in Olva Eingabefeld 2125,30 ausgewählt" keys Tab
# What is typed there is echoed, and nothing more is told.
step "type 5 into the price" "5" typed 5
step "Shift+Tab back to the button" "Preis errechnen Knopf" keys shift+Tab
step "Shift+Tab back into the options" "${captions[7]} ausgewählt Radioknopf" keys shift+Tab
step "Shift+Tab back to the count" "Anzahl der Tipps: Eingabefeld 31 ausgewählt" keys shift+Tab
step "type abc" "c" typed abc
step "Tab, Tab to the button" "Preis errechnen Knopf" keys Tab Tab
step "Space for the error" "OK Knopf" keys space
step "Escape closes the error box" "Preis errechnen Knopf" keys Escape

stop_orca

# The window once, by the page's title; where Orca finds it before Chromium
# has read the title (seen on 2 busy cores), by the page's address or by no
# name. The count by its label, with its value selected.
expect_once start "Rahmen"
expect start 1 "Anzahl der Tipps: Eingabefeld 1 ausgewählt"
expect "type 31" 1 "3"
expect "type 31" 1 "1"
# The group's name once, as the focus enters it, and not with every option.
expect "Tab into the options" 1 "Gültigkeitsdauer Panel"
expect_once "Tab into the options" "Gültigkeitsdauer"
expect "Tab into the options" 1 "${captions[0]} ausgewählt Radioknopf"
for k in 2 3 4 5 6 7 8; do
    expect "Down to option $k" 1 "${captions[k - 1]} nicht ausgewählt Radioknopf"
    expect_none "Down to option $k" "Gültigkeitsdauer"
done
expect "Tab to the button" 1 "Preis errechnen Knopf"
# The price is told as it appears, with the page's decimal separator, and the
# focus stays on the button; the price of the option checked by Space.
expect Space 1 "2125,30 Olva"
expect_none Space "Knopf"
expect "Tab to the price" 1 "Preis in Olva Eingabefeld 2125,30 ausgewählt"
expect_none "type 5 into the price" "Olva"
expect_once "Shift+Tab back into the options" "Gültigkeitsdauer"
expect "Shift+Tab back to the count" 1 "Anzahl der Tipps: Eingabefeld 31 ausgewählt"
# The error box: an alert with its title and message, the focus on OK; no
# price is told.
expect "Space for the error" 1 "Alarm Lottopreis"
expect "Space for the error" 1 "OK Knopf"
said "Space for the error" | grep -xF "'abc' is not a valid floating point value" >/dev/null ||
    fail "Space for the error: Orca did not read the message; it said: $(said "Space for the error" | paste -sd'|')"
expect_none "Space for the error" "Olva"
# Closed, the box gives the focus back to the button, and the price box's
# text is not told again.
expect "Escape closes the error box" 1 "Preis errechnen Knopf"
expect_none "Escape closes the error box" "Olva|^5$"

for k in "${!names[@]}"; do
    echo "${names[k]}: $(said "${names[k]}" | paste -sd'|')"
done
echo "Orca $(orca --version 2>/dev/null | grep -oE '[0-9.]+' | head -n 1) with Chromium: screen reader test passed"
