# Sourced by the screen-reader tests (ui/tests/ and web/tests/), after
# tools/virtual-display.sh and their own session bus (dbus-run-session): Orca
# and speech-dispatcher with espeak-ng in a home of the test's own, what Orca
# says read from its debug log, and real keys that wait for Orca.
# start_orca starts them and sets $log and $orca_pid; stop_orca ends Orca
# and writes what it said to $work/speech.txt. Each test keeps its own step,
# which records in names and starts the steps and the utterances before each,
# for said and the expect functions.
# shellcheck disable=SC2154 # work, names and starts are the sourcing test's

# Orca runs once per user and will not start beside another. Tests take
# turns; Orca holds the lock it inherits until it has ended.
exec 9>"${TMPDIR:-/tmp}/lottopreis-orca-$(id -u).lock"
flock --timeout 120 9 || { echo "FAIL: another screen-reader test did not end" >&2; exit 1; }
# The last test's Orca may still be going, ended but not yet reaped by the
# machine's first process, which on some machines takes a second: Orca will
# not start beside another, not even beside a zombie ("another screen reader
# process is running").
no_orca() { ! pgrep -u "$(id -u)" -x orca >/dev/null; }
within_ten_seconds no_orca || { echo "FAIL: an Orca of this user is running; Orca runs once per user" >&2; exit 1; }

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
cat >"$HOME/.asoundrc" <<'ASOUNDRC'
pcm.!default { type null }
ASOUNDRC
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'SPEECHD'
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "de"
SPEECHD
touch "$XDG_CONFIG_HOME/speech-dispatcher/modules/espeak-ng.conf"
# Orca speaks German.
export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8
unset LANGUAGE

log=$work/orca.log
# Starts speech-dispatcher and Orca, and waits until Orca says it is on, in
# the words given.
start_orca() {
    speech-dispatcher --run-single --timeout 0 --config-dir "$XDG_CONFIG_HOME/speech-dispatcher" \
        >"$work/speech-dispatcher.log" 2>&1 &
    pids+=($!)
    # Orca writes its debug log in large blocks, except to a terminal: it runs
    # on one of its own, whose output is the log, flushed line by line.
    script --quiet --flush --command "echo \$\$ >'$work/orca.pid'; exec orca --debug-file=/dev/stdout" \
        /dev/null >"$log" 2>&1 </dev/null &
    pids+=($!)
    await heard 0 "$1"
    orca_pid=$(<"$work/orca.pid")
    pids+=("$orca_pid")
}

# The utterances so far, one a line, as Orca's log has them; speech is what
# the tests read, the same unless a test says otherwise.
orca_speech() {
    tr -d '\r' <"$log" | sed -n "s/.* - SPEECH OUTPUT: '\(.*\)' *{'established.*/\1/p" | sed 's/ *$//'
}
speech() { orca_speech; }
# grep reads to the end, not -q: a writer cut off early fails the pipeline
# under pipefail.
heard() { speech | tail -n +"$(($1 + 1))" | grep -xF -- "$2" >/dev/null; }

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
typed() {
    local k
    for ((k = 0; k < ${#1}; k++)); do
        ((k == 0)) || await orca_settled
        xdotool type "${1:k:1}"
    done
}

# Orca says goodbye as it ends.
stop_orca() {
    kill -INT "$orca_pid"
    # Ended is a zombie too: script, its parent, reaps it only as it ends.
    orca_ended() { [[ ! $(ps -o stat= -p "$orca_pid") =~ ^[^Z] ]]; }
    within_ten_seconds orca_ended || kill -KILL "$orca_pid"
    speech >"$work/speech.txt"
}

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
