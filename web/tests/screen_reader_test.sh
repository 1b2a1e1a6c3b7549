#!/usr/bin/env bash
# Uses the web page in Chromium with the Orca screen reader, keyboard first,
# as a blind user would: Orca and speech-dispatcher with espeak-ng on a
# virtual X11 desktop with a window manager and a session bus of its own, as
# the window's screen-reader test has them. The page is served on loopback
# and opened in an application window of Chromium's, with its accessibility
# on. Real keys go in through xdotool; what Orca says is read from its debug
# log, step by step.
# Usage: screen_reader_test.sh SITE_FOLDER
set -euo pipefail
site=$1

for tool in dbus-run-session dbus-update-activation-environment orca speech-dispatcher \
    /usr/lib/speech-dispatcher-modules/sd_espeak-ng /usr/libexec/at-spi-bus-launcher script flock pgrep Xvfb openbox \
    wmctrl xdotool chromium python3; do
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
# a sound server (through ALSA onto the null device speech takes no time).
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
# Orca speaks German, and Chromium's language, which the page writes its
# price in, is German too.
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

# The utterances so far, one a line.
speech() {
    tr -d '\r' <"$log" | sed -n "s/.* - SPEECH OUTPUT: '\(.*\)' *{'established.*/\1/p" | sed 's/ *$//'
}
# Orca ends most utterances of its own with a full stop, but now and again
# leaves it off: a text is heard with it or without it. (The page's own texts
# are checked to the letter by the browser test.) grep reads to the end, not
# -q: a writer cut off early fails the pipeline under pipefail.
heard() { speech | tail -n +"$(($1 + 1))" | grep -xF -e "$2" -e "${2%.}" >/dev/null; }
names=()
fail() {
    echo "FAIL: $*" >&2
    speech | sed 's/^/orca: /' >&2
    [[ -s $work/program.log ]] && sed 's/^/chromium: /' "$work/program.log" | tail -n 20 >&2
    exit 1
}
await heard 0 "Bildschirmleser an."
orca_pid=$(<"$work/orca.pid")
pids+=("$orca_pid")

# Orca has done all it was given and its log has not grown for a moment
# (see the window's screen-reader test).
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
# Each step begins once Orca has settled, acts, and waits until Orca has
# said the step's last words and settled again. starts[k] is the number of
# utterances before step k, names[k] its name. With LOTTOPREIS_EXPLORE set,
# a step waits for Orca to settle only and prints what it said.
starts=()
step() {
    local name=$1 last=$2
    shift 2
    [[ $name == start ]] || await orca_settled
    names+=("$name")
    starts+=("$(speech | wc -l)")
    "$@"
    if [[ -n ${LOTTOPREIS_EXPLORE:-} ]]; then
        sleep 2
        await orca_settled
        echo "$name: $(speech | tail -n +"$((starts[-1] + 1))" | paste -sd'|')"
        return
    fi
    await heard "${starts[-1]}" "$last"
    await orca_settled
}
keys() {
    local key first=true
    for key in "$@"; do
        $first || await orca_settled
        first=false
        xdotool key "$key"
    done
}
typed() {
    local k
    for ((k = 0; k < ${#1}; k++)); do
        ((k == 0)) || await orca_settled
        xdotool type "${1:k:1}"
    done
}

# The page on loopback; every other host name stays unknown to Chromium.
python3 "$(dirname "$0")/../serve.py" "$site" >"$work/address" 2>"$work/serve.log" &
pids+=($!)
await test -s "$work/address"
address=$(head -n 1 "$work/address")
start_page() {
    chromium --no-sandbox --force-renderer-accessibility --user-data-dir="$work/chromium" \
        --no-first-run --no-default-browser-check --password-store=basic --disable-gpu \
        --disable-background-networking --disable-component-update --disable-sync \
        --disable-features=Translate,MediaRouter,OptimizationHints \
        --host-resolver-rules="MAP * ~NOTFOUND, EXCLUDE 127.0.0.1" --accept-lang=de-DE \
        --window-position=0,0 --window-size=1000,740 --app="$address" >"$work/program.log" 2>&1 &
    pids+=($!)
    await xdotool search --onlyvisible --name '^Lottopreis$'
}

captions=("1 Woche (1 Ziehung)" "2 Wochen (2 Ziehungen)" "4 Wochen (4 Ziehungen)" "2 Monate (9 Ziehungen)"
    "3 Monate (14 Ziehungen)" "4 Monate (19 Ziehungen)" "5 Monate (23 Ziehungen)" "6 Monate (28 Ziehungen)")
# Orca 48 reads a page's radio buttons in its browse mode: an arrow key moves
# its cursor to the next option, Space picks it.
step start "Anzahl der Tipps: Eingabefeld 1 ausgewählt." start_page
step "type 31" "1" typed 31
step "Tab into the options" "${captions[0]} ausgewählt Radioknopf." keys Tab
step "Down to option 2" "${captions[1]} nicht ausgewählt Radioknopf." keys Down
step "Space picks it" "ausgewählt" keys space
step "Tab to the button" "Preis errechnen Knopf." keys Tab
step "Space" "Leerzeichen" keys space
step "Tab to the price" "Preis in Olva Eingabefeld 205,60 ausgewählt." keys Tab
step "Tab to the link" "Valdrop Verknüpfung." keys Tab
step "Shift+Tab back to the count" "Anzahl der Tipps: Eingabefeld 31 ausgewählt." keys shift+Tab shift+Tab shift+Tab shift+Tab
step "type abc" "c" typed abc
step "Tab, Tab to the button" "Preis errechnen Knopf." keys Tab Tab
step "Space for the error" "OK Knopf." keys space
step "Return closes the error box" "Enter" keys Return

kill -INT "$orca_pid"
orca_ended() { ! kill -0 "$orca_pid" 2>/dev/null; }
within_ten_seconds orca_ended || kill -KILL "$orca_pid"
speech >"$work/speech.txt"
[[ -n ${LOTTOPREIS_EXPLORE:-} ]] && exit 0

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
    n=$(said "$name" | grep -cxF -e "$text" -e "${text%.}" || true)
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

expect start 1 "Anzahl der Tipps: Eingabefeld 1 ausgewählt."
# The group's name, once, as the focus enters it; not with each option.
for name in "Tab into the options" "Tab, Tab to the button"; do
    expect "$name" 1 "Gültigkeitsdauer Panel"
    expect_once "$name" "Gültigkeitsdauer"
done
expect "Tab into the options" 1 "${captions[0]} ausgewählt Radioknopf."
expect_none "Down to option 2" "Gültigkeitsdauer"
expect "Tab, Tab to the button" 1 "${captions[1]} ausgewählt Radioknopf."
# The price is heard with the field's name, and its value once.
expect "Tab to the price" 1 "Preis in Olva Eingabefeld 205,60 ausgewählt."
expect_once "Tab to the price" "205,60"
# The maker's link is a link, in the frame it is in.
expect "Tab to the link" 1 "Copyrights Orientierungshilfe"
expect "Tab to the link" 1 "Valdrop Verknüpfung."
expect "Shift+Tab back to the count" 1 "Anzahl der Tipps: Eingabefeld 31 ausgewählt."
# The box is heard as an alert with its title and its message, no price.
expect "Space for the error" 1 "Alarm Lottopreis."
expect "Space for the error" 1 "OK Knopf."
said "Space for the error" | grep -xF "'abc' is not a valid floating point value." >/dev/null ||
    fail "Space for the error: Orca did not read the message: $(said "Space for the error" | paste -sd'|')"
expect_none "Space for the error" "Olva"
for k in "${!names[@]}"; do
    echo "${names[k]}: $(said "${names[k]}" | paste -sd'|')"
done
echo "Orca: web screen reader test passed"
