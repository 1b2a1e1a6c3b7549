#!/usr/bin/env bash
# Uses the real program with the Orca screen reader, keyboard first, as a
# blind user would: Orca and speech-dispatcher with espeak-ng on a virtual
# X11 desktop with a window manager and a session bus of its own. The program
# is started as usual and turns its accessibility on when it finds the screen
# reader running. Real keys and clicks go in through xdotool; what Orca says
# is read from its debug log, step by step.
# Usage: screen_reader_test.sh PROGRAM MAKER_URL
set -euo pipefail
program=$1
maker_url=$2

for tool in dbus-run-session dbus-update-activation-environment orca speech-dispatcher \
    /usr/lib/speech-dispatcher-modules/sd_espeak-ng /usr/libexec/at-spi-bus-launcher script flock pgrep Xvfb openbox \
    wmctrl xdotool; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing" >&2; exit 1; }
done

# The session bus lives as long as the test.
if [[ -z ${LOTTOPREIS_SESSION_BUS:-} ]]; then
    LOTTOPREIS_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

source "$(dirname "$0")/../../tools/virtual-display.sh"
source "$(dirname "$0")/../../tools/screen-reader.sh"
# The program writes its price with a comma, and finds the screen reader by
# itself.
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY

start_window_manager
names=()
late=()
fail() {
    echo "FAIL: $*" >&2
    for k in "${!late[@]}"; do
        ((late[k] == 0)) || echo "(${names[k]}: Orca answered Qt late for ${late[k]} keys)" >&2
    done
    speech | sed 's/^/orca: /' >&2
    [[ -s $work/program.log ]] && sed 's/^/program: /' "$work/program.log" >&2
    exit 1
}
start_orca "Bildschirmleser an."

# Qt's accessibility bridge holds each key back until Orca has answered for
# it, for a tenth of a second at most (then it warns of a D-Bus NoReply and
# lets the key through): an Orca still at work answers late, and may then
# take in the key only after what it did. So each step begins only once Orca
# has settled, acts, and waits until Orca has said the step's last words and
# settled again (and each key waits, below). starts[k] is
# the number of utterances before step k, names[k] its name, late[k] the
# number of keys Orca answered late in it, told in the output.
starts=()
late_keys() { grep -sc 'keyEventError.*NoReply' "$work/program.log" || true; }
step() {
    local name=$1 last=$2 before
    shift 2
    [[ $name == start ]] || await orca_settled
    names+=("$name")
    starts+=("$(speech | wc -l)")
    before=$(late_keys)
    "$@"
    await heard "${starts[-1]}" "$last"
    await orca_settled
    late+=($(($(late_keys) - before)))
}
# A browser opener on PATH that notes what it is asked to open.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$@" >>"%s"\n' "$work/opened.txt" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
start_program() {
    PATH=$work/bin:$PATH "$program" >"$work/program.log" 2>&1 &
    pids+=($!)
    await xdotool search --onlyvisible --name '^Lottopreis$'
    window=$(xdotool search --onlyvisible --name '^Lottopreis$' | head -n 1)
}
# A key pressed twice within the time Orca takes for a double press.
twice() { xdotool key --delay 100 "$1" "$1"; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# What Orca calls things, and how it speaks an option it moves to: Orca 43
# (Debian 12) says the caption, then the state and role; Orca 48 (Debian 13)
# and 51 (Debian 14) say them in one. Orca 51 ends no utterance of its own
# with a full stop ($stop); the program's own texts keep theirs. The group's
# name comes once, as the focus enters the frame: Orca 43 names it a panel,
# Orca 48 names it alone, Orca 51 a list (see Accessibility.cpp).
orca_version=$(orca --version 2>/dev/null | grep -oE '[0-9]+' | head -n 1)
if ((orca_version >= 51)); then
    stop='' push_button=Knopf group="Gültigkeitsdauer Liste"
elif ((orca_version >= 48)); then
    stop=. push_button=Knopf group=Gültigkeitsdauer
else
    stop=. push_button=Druckknopf group="Gültigkeitsdauer Panel."
fi
if ((orca_version >= 48)); then
    option_heard() { echo "${captions[$1 - 1]} ausgewählt Radioknopf$stop"; }
else
    option_heard() { echo "ausgewählt Radioknopf"; }
fi
captions=("1 Woche (1 Ziehung)" "2 Wochen (2 Ziehungen)" "4 Wochen (4 Ziehungen)" "2 Monate (9 Ziehungen)"
    "3 Monate (14 Ziehungen)" "4 Monate (19 Ziehungen)" "5 Monate (23 Ziehungen)" "6 Monate (28 Ziehungen)")
step start "1 ausgewählt$stop" start_program
step "type 31" "1" typed 31
step "Tab into the options" "$(option_heard 1)" keys Tab
step "Shift+Tab back to the count" "31 ausgewählt$stop" keys shift+Tab
step "Tab into the options again" "$(option_heard 1)" keys Tab
for k in 2 3 4 5 6 7 8; do
    step "Down to option $k" "$(option_heard "$k")" keys Down
done
# Orca's "where am I" (the keypad's Enter in its desktop layout) tells the
# option with its state: Orca 43 with the group's name, Orca 48 with its
# place among the options (pressed twice, it names the group, too). Orca 51
# tells the place only when pressed twice, in its detailed "where am I".
if ((orca_version >= 51)); then
    step "where am I" "8 von 8" twice KP_Enter
elif ((orca_version >= 48)); then
    step "where am I" "8 von 8" keys KP_Enter
else
    step "where am I" "ausgewählt." keys KP_Enter
fi
step "Tab to the button" "Preis errechnen $push_button$stop" keys Tab
# Orca 48 speaks the price as it is announced.
step "Space" "$( ((orca_version >= 48)) && echo "2125,30 Olva" || echo Leerzeichen)" keys space
step "Tab to the price" "2125,30 ausgewählt$stop" keys Tab
step "click into the count" "31$stop" click 160 26
step "Left in the count" "1" keys Left
step "Ctrl+Left in the count" "31" keys ctrl+Left
step "click into the price" "2125,30$stop" click 60 314
step "Tab to the count" "31 ausgewählt$stop" keys Tab
step "type abc" "c" typed abc
step "Tab, Tab to the button" "Preis errechnen $push_button$stop" keys Tab Tab
step "Space for the error" "OK $push_button$stop" keys space
step "Return closes the error box" "Preis errechnen $push_button$stop" keys Return

# The window as screen readers find it over AT-SPI, beside Orca: the
# objects in the order of the screen, each at its depth, the link a link that
# is pressed; its press opens the maker's page.
atspi_tree() { /usr/bin/python3 "$(dirname "$0")/atspi_tree.py" "$@"; }
atspi_tree >"$work/atspi.txt" 2>"$work/atspi.log" || fail "AT-SPI: $(<"$work/atspi.log")"
expected=$(
    printf '%s\n' "0 Lottopreis" "1 Anzahl der Tipps:" "1 Anzahl der Tipps" "1 Gültigkeitsdauer"
    printf '2 %s\n' "${captions[@]}"
    printf '%s\n' "1 Preis errechnen" "1 Preis in Olva" "1 Olva" "1 Hinweise" "2 Bitte überweisen Sie *" "1 Gewinne"
    for k in 2 3 4 5 6; do echo "2 $k Richtige: * Olva"; done
    printf '%s\n' "1 Copyrights" "2 Preis- und Gewinnsystem: Olvenische Staatslotterien" "2 Software:" "2 Valdrop"
)
# The depth and name of each object, less its role (of one or two words).
found=$(grep -v '^[0-9]* actions' "$work/atspi.txt" | sed -E 's/^([0-9]+) (push button|radio button|[a-z]+) /\1 /')
(($(wc -l <<<"$found") == $(wc -l <<<"$expected"))) ||
    fail "AT-SPI: the window holds $(wc -l <<<"$found") objects, not $(wc -l <<<"$expected"): $(<"$work/atspi.txt")"
while IFS= read -r want && IFS= read -r got <&3; do
    # shellcheck disable=SC2053 # a pattern
    [[ $got == $want ]] || fail "AT-SPI: '$got' is met where '$want' is on the screen: $(<"$work/atspi.txt")"
done <<<"$expected" 3<<<"$found"
grep -qx '2 link Valdrop' "$work/atspi.txt" || fail "AT-SPI: the maker's link is no link"
grep -qx '2 actions Press' "$work/atspi.txt" || fail "AT-SPI: the link's actions are not Press alone"
atspi_tree press >/dev/null 2>"$work/atspi.log" || fail "AT-SPI: the link could not be pressed: $(<"$work/atspi.log")"
await test -s "$work/opened.txt"
[[ $(<"$work/opened.txt") == "$maker_url" ]] || fail "AT-SPI: the link's press opened '$(<"$work/opened.txt")'"

stop_orca

# Fails unless the values that Orca read out in the step (utterances that
# begin with a digit) are exactly the one given: whole, and once.
expect_value() {
    local name=$1 value=$2 values
    values=$(said "$name" | grep -E '^[0-9]' | paste -sd'|' || true)
    [[ $values == "$value" ]] || fail "$name: Orca read the value as '$values', not '$value'"
}
# Fails unless Orca said the option, caption and state, once in the step.
expect_option() {
    local name=$1 k=$2
    ((orca_version >= 48)) || expect "$name" 1 "${captions[k - 1]}"
    expect "$name" 1 "$(option_heard "$k")"
}

expect start 1 "Lottopreis$stop"
expect start 1 "Anzahl der Tipps: Text$stop"
expect_value start "1 ausgewählt$stop"
expect "type 31" 1 "3" # typing echo
expect "type 31" 1 "1"
for name in "Tab into the options" "Tab into the options again"; do
    # The group's name, once.
    expect "$name" 1 "$group"
    expect_once "$name" "Gültigkeitsdauer"
    expect_option "$name" 1
done
expect "Shift+Tab back to the count" 1 "Anzahl der Tipps: Text$stop"
expect_value "Shift+Tab back to the count" "31 ausgewählt$stop"
# The arrow keys move among the options: each is heard by its caption and
# state, without the group's name.
for k in 2 3 4 5 6 7 8; do
    expect_option "Down to option $k" "$k"
    expect_none "Down to option $k" "Gültigkeitsdauer"
done
# "where am I" names no other group than the options' own: not the window,
# nor a list (but for Orca 51's name of the options' own group).
if ((orca_version >= 51)); then
    # Once for each press.
    expect "where am I" 2 "${captions[7]} ausgewählt Radioknopf"
    expect "where am I" 1 "$group"
    expect "where am I" 1 "8 von 8"
elif ((orca_version >= 48)); then
    expect "where am I" 1 "${captions[7]} ausgewählt Radioknopf."
    expect "where am I" 1 "8 von 8"
else
    expect "where am I" 1 "Gültigkeitsdauer."
    expect "where am I" 1 "${captions[7]} Radioknopf."
    expect "where am I" 1 "ausgewählt."
fi
said "where am I" | grep -vxF -- "$group" | { ! grep -E 'Lottopreis|Liste'; } >/dev/null ||
    fail "where am I: Orca named another group: $(said "where am I" | paste -sd'|')"
expect "Tab to the button" 1 "Preis errechnen $push_button$stop"
if ((orca_version >= 48)); then
    expect Space 1 "2125,30 Olva"
else
    expect_none Space "Olva"
fi
expect "Tab to the price" 1 "Preis in Olva Text$stop"
expect_value "Tab to the price" "2125,30 ausgewählt$stop"
expect_none "Tab to the price" "^Olva"
# A click places the cursor and selects nothing.
expect "click into the count" 1 "Anzahl der Tipps: Text$stop"
expect_value "click into the count" "31$stop"
# The caret moves by character and by word.
expect "Left in the count" 1 "1"
expect "Ctrl+Left in the count" 1 "31"
expect "click into the price" 1 "Preis in Olva Text$stop"
expect_value "click into the price" "2125,30$stop"
expect "Space for the error" 1 "'abc' is not a valid floating point value."
expect "Space for the error" 1 "OK $push_button$stop"
# The error box is read, and no price is announced.
expect_none "Space for the error" "Olva"
sed 's/^/AT-SPI: /' "$work/atspi.txt"
for k in "${!names[@]}"; do
    echo "${names[k]}: $(said "${names[k]}" | paste -sd'|')"
    ((late[k] == 0)) || echo "  (Orca answered Qt late for ${late[k]} of this step's keys)"
done
echo "Orca $orca_version: screen reader test passed"
