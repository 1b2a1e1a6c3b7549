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

# Orca runs once per user and will not start beside another. Tests take
# turns; Orca holds the lock it inherits until it has ended.
exec 9>"${TMPDIR:-/tmp}/lottopreis-orca-$(id -u).lock"
flock --timeout 120 9 || { echo "FAIL: another screen-reader test did not end" >&2; exit 1; }
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "FAIL: an Orca of this user is running; Orca runs once per user" >&2
    exit 1
fi

source "$(dirname "$0")/../../tools/virtual-display.sh"

# A home of the test's own: the user's settings stay out, Orca starts with
# its defaults, and speech-dispatcher gets a configuration that works without
# a sound server. Its default output blocks Orca after two utterances where
# there is none; through ALSA onto the null device speech takes no time.
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The services the session bus starts (the accessibility bus among them,
# which puts its socket under these folders) get them too.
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
# Orca speaks German, and the program writes its price with a comma.
export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8
unset LANGUAGE QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY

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

# The utterances so far, one a line.
speech() {
    tr -d '\r' <"$log" | sed -n "s/.* - SPEECH OUTPUT: '\(.*\)' *{'established.*/\1/p" | sed 's/ *$//'
}
# grep reads to the end, not -q: a writer cut off early fails the pipeline
# under pipefail.
heard() { speech | tail -n +"$(($1 + 1))" | grep -xF -- "$2" >/dev/null; }
# A failure shows what Orca said, too, and where it answered Qt late.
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
await heard 0 "Bildschirmleser an."
orca_pid=$(<"$work/orca.pid")
pids+=("$orca_pid")

# Orca has done all it was given: every event it queued it has taken, every
# one it began it has finished, and its log has not grown for a moment, in
# which anything the last one set off would have come in.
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
# One key after the other, each once Orca has settled from the one before.
# Orca is told of keys at once but queues what they do, and reads a caret's
# move by the last key it was told of: a key that comes before Orca has
# handled what the one before did changes what it reads (Ctrl+Left with the
# Ctrl let go too soon is read as a character). Of a combination, the
# modifiers go down first, the key only once Orca has taken them in, and the
# modifiers up only once it has handled the key.
keys() {
    local key first=true modifiers
    for key in "$@"; do
        $first || await orca_settled
        first=false
        modifiers=()
        while [[ $key == *+* ]]; do
            modifiers+=("${key%%+*}")
            key=${key#*+}
        done
        if ((${#modifiers[@]})); then
            xdotool keydown "${modifiers[@]}"
            await orca_settled
            xdotool key "$key"
            await orca_settled
            xdotool keyup "${modifiers[@]}"
        else
            xdotool key "$key"
        fi
    done
}
# A key pressed twice within the time Orca takes for a double press.
twice() { xdotool key --delay 100 "$1" "$1"; }
typed() {
    local k
    for ((k = 0; k < ${#1}; k++)); do
        ((k == 0)) || await orca_settled
        xdotool type "${1:k:1}"
    done
}
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# What Orca calls things, and how it speaks an option it moves to: Orca 43
# (Debian 12) says the caption, then the state and role; Orca 48 (Debian 13)
# and 51 (Debian 14) say them in one. Orca 51 ends no utterance of its own
# with a full stop ($stop); the program's own texts keep theirs. The group's
# name comes once, as the focus enters the frame: Orca 43 names it a panel,
# Orca 48 names it alone, Orca 51 a list (see Accessibility.cpp).
orca_version=$(orca --version 2>/dev/null | grep -oE '[0-9]+' | head -n 1)
if ((orca_version >= 51)); then
    stop= push_button=Knopf group="Gültigkeitsdauer Liste"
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

# Orca says goodbye as it ends.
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
