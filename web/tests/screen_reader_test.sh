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

# Orca runs once per user and will not start beside another; the program's
# screen-reader test takes the same lock.
exec 9>"${TMPDIR:-/tmp}/lottopreis-orca-$(id -u).lock"
flock --timeout 120 9 || { echo "FAIL: another screen-reader test did not end" >&2; exit 1; }
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "FAIL: an Orca of this user is running; Orca runs once per user" >&2
    exit 1
fi

source "$here/../../tools/virtual-display.sh"

# A home of the test's own, and speech through ALSA onto the null device, as
# in the program's screen-reader test (ui/tests/screen_reader_test.sh).
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
dbus-update-activation-environment HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
cat >"$HOME/.asoundrc" <<'EOF'
pcm.!default { type null }
EOF
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'EOF'
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "de"
EOF
touch "$XDG_CONFIG_HOME/speech-dispatcher/modules/espeak-ng.conf"
export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8
unset LANGUAGE

start_window_manager
speech-dispatcher --run-single --timeout 0 --config-dir "$XDG_CONFIG_HOME/speech-dispatcher" \
    >"$work/speech-dispatcher.log" 2>&1 &
pids+=($!)

# Orca writes its debug log in large blocks, except to a terminal: it runs on
# one of its own, whose output is the log, flushed line by line.
log=$work/orca.log
script --quiet --flush --command "echo \$\$ >'$work/orca.pid'; exec orca --debug-file=/dev/stdout" \
    /dev/null >"$log" 2>&1 </dev/null &
pids+=($!)

# The utterances so far, one a line, without a full stop at the end: Orca 48
# ends the same utterance with one in one run and without in another.
speech() {
    tr -d '\r' <"$log" | sed -n "s/.* - SPEECH OUTPUT: '\(.*\)' *{'established.*/\1/p" | sed 's/ *$//; s/\.$//'
}
heard() { speech | tail -n +"$(($1 + 1))" | grep -xF -- "$2" >/dev/null; }
# Chromium's own output is long and mostly about the system bus it lacks:
# a failure shows its end only.
fail() {
    echo "FAIL: $*" >&2
    speech | sed 's/^/orca: /' >&2
    grep -v 'dbus' "$work/chromium.log" | tail -n 20 | sed 's/^/chromium: /' >&2
    exit 1
}
await heard 0 "Bildschirmleser an"
orca_pid=$(<"$work/orca.pid")
pids+=("$orca_pid")

# Orca has done all it was given, and its log has not grown for a moment (see
# the program's test for why each key waits for it).
orca_idle() {
    local text
    text=$(tr -d '\r' <"$log")
    (($(grep -c 'EVENT MANAGER: Queueing' <<<"$text") == $(grep -c 'EVENT MANAGER: Dequeued' <<<"$text"))) &&
        (($(grep -c '^vvvvv ' <<<"$text") == $(grep -c '^^^^^^ ' <<<"$text")))
}
orca_settled() {
    local size
    size=$(stat -c %s "$log")
    orca_idle || return 1
    sleep 0.3
    [[ $(stat -c %s "$log") == "$size" ]] && orca_idle
}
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
# One key after the other, each once Orca has settled from the one before; of
# a combination, the modifier goes down first and up last, each on its own.
keys() {
    local key first=true
    for key in "$@"; do
        $first || await orca_settled
        first=false
        if [[ $key == *+* ]]; then
            xdotool keydown "${key%%+*}"
            await orca_settled
            xdotool key "${key#*+}"
            await orca_settled
            xdotool keyup "${key%%+*}"
        else
            xdotool key "$key"
        fi
    done
}
typed() {
    local k
    for ((k = 0; k < ${#1}; k++)); do
        ((k == 0)) || await orca_settled
        xdotool type "${1:k:1}"
    done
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

kill -INT "$orca_pid"
orca_ended() { ! kill -0 "$orca_pid" 2>/dev/null; }
within_ten_seconds orca_ended || kill -KILL "$orca_pid"
speech >"$work/speech.txt"

# The utterances of a step.
said() {
    local k end
    for k in "${!names[@]}"; do [[ ${names[k]} == "$1" ]] && break; done
    end=$( ((k + 1 < ${#starts[@]})) && echo "${starts[k + 1]}" || wc -l <"$work/speech.txt")
    sed -n "$((starts[k] + 1)),${end}p" "$work/speech.txt"
}
# Fails unless Orca said the text exactly `count` times in the step.
expect() {
    local name=$1 count=$2 text=$3 n
    n=$(said "$name" | grep -cxF -- "$text" || true)
    ((n == count)) || fail "$name: Orca said '$text' $n times, not $count; it said: $(said "$name" | paste -sd'|')"
}
# Fails unless exactly one utterance of the step holds the text.
expect_once() {
    local name=$1 text=$2 n
    n=$(said "$name" | grep -cF -- "$text" || true)
    ((n == 1)) || fail "$name: Orca said '$text' in $n utterances, not once; it said: $(said "$name" | paste -sd'|')"
}
expect_none() {
    local name=$1 pattern=$2
    ! said "$name" | grep -E -- "$pattern" >/dev/null || fail "$name: Orca said '$(said "$name" | grep -E -- "$pattern" | head -n 1)'"
}

# The page by its title, the count by its label, with its value selected.
expect start 1 "Lottopreis Rahmen"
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
