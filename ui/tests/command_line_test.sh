#!/usr/bin/env bash
# Runs the real program from the command line as users and packagers do, in
# a table of cases: --help and --version, which answer without a display,
# among Qt's options and arguments the window ignores, and starts where there
# is no display to open or it cannot be opened. For each case: the exit
# status, the first line on the stream the answer belongs on (and nothing on
# the other), that the program ended by itself without a window, and that it
# left no core. Last, the X server goes away under the open window.
# Usage: command_line_test.sh PROGRAM VERSION
set -euo pipefail
program=$1
version=$2
# Each case runs in a folder of its own.
[[ $program == /* ]] || program=$PWD/$program

# Its display is where a window would appear if the program opened one.
source "$(dirname "$0")/../../tools/virtual-display.sh"
mkdir -m 0700 "$work/runtime"

# An X display with nothing there: no socket and no lock of a server.
free=99
while [[ -e /tmp/.X11-unix/X$free || -e /tmp/.X$free-lock ]]; do free=$((free + 1)); done

usage="Usage: $program [options]"
advice="start it in a desktop session, or choose a platform with -platform"
no_display="lottopreis: no display to open (DISPLAY and WAYLAND_DISPLAY are not set); $advice"

# Ends the script with what the case's program wrote.
report() {
    sed "s/^/$name, stdout: /" "$dir/stdout" >&2
    sed "s/^/$name, stderr: /" "$dir/stderr" >&2
    fail "$name: $*"
}

# Runs one case in a folder of its own, where a core would be written, and
# checks it. Arguments: the case's name, the exit status, the stream and the
# first line it must hold, the environment (env's assignments) and, after
# --, the program's arguments. Every case starts with no display; each sets
# the one it needs.
check() {
    local name=$1 status=$2 stream=$3 first=$4
    shift 4
    local settings=()
    while [[ $1 != -- ]]; do
        settings+=("$1")
        shift
    done
    shift
    local dir="$work/case $name" app got=0
    mkdir "$dir"
    (
        cd "$dir"
        ulimit -c unlimited 2>/dev/null || true
        exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE -u QT_MESSAGE_PATTERN \
            XDG_RUNTIME_DIR="$work/runtime" "${settings[@]}" "$program" "$@" >stdout 2>stderr
    ) &
    app=$!
    # A program that opened its window waits for it to be closed.
    for _ in $(seq 200); do
        kill -0 "$app" 2>/dev/null || break
        if xdotool search --name '^Lottopreis$' >/dev/null 2>&1; then
            kill "$app"
            fail "$name: the program opened its window"
        fi
        sleep 0.05
    done
    if kill -0 "$app" 2>/dev/null; then
        kill "$app"
        fail "$name: the program did not end by itself"
    fi
    wait "$app" || got=$?
    ((got <= 128)) || report "the program was ended by signal $((got - 128))"
    ((got == status)) || report "exit status $got, not $status"
    local other=stderr
    [[ $stream == stdout ]] || other=stdout
    [[ $(head -n 1 "$dir/$stream") == "$first" ]] || report "the first line on $stream is not '$first'"
    [[ ! -s $dir/$other ]] || report "the program wrote to $other"
    # Where the system hands cores to a collector instead, the status holds.
    ! compgen -G "$dir/core*" >/dev/null || report "the program left a core"
}

# name                       status stream first line         environment -- arguments
check "help"                      0 stdout "$usage" DISPLAY="$DISPLAY" -- --help
check "-h without a display"      0 stdout "$usage" -- -h
check "help among others"         0 stdout "$usage" DISPLAY="$DISPLAY" -- -style Fusion --unbekannt datei.txt --help
check "help-all"                  0 stdout "$usage" DISPLAY="$DISPLAY" -- --help-all
check "help-all without display"  0 stdout "$usage" -- --help-all
check "version"                   0 stdout "Lottopreis $version" DISPLAY="$DISPLAY" -- --version
check "-v without a display"      0 stdout "Lottopreis $version" -- -v
check "version before help"       0 stdout "Lottopreis $version" -- --help -v
check "no display"                1 stderr "$no_display" --
check "unknown option, no display" 1 stderr "$no_display" -- --unbekannt datei.txt
check "X display not there"       1 stderr "lottopreis: cannot open the display :$free (DISPLAY); $advice" \
    DISPLAY=":$free" --
check "-display not there"        1 stderr "lottopreis: cannot open the display :$free (-display); $advice" \
    -- -display ":$free"
check "Wayland display not there" 1 stderr \
    "lottopreis: cannot open the display lottopreis-none (WAYLAND_DISPLAY); $advice" \
    WAYLAND_DISPLAY=lottopreis-none --
check "neither display there"     1 stderr \
    "lottopreis: cannot open the display lottopreis-none (WAYLAND_DISPLAY) or :$free (DISPLAY); $advice" \
    WAYLAND_DISPLAY=lottopreis-none DISPLAY=":$free" --
# A platform the user chose says for itself why it did not start.
check "chosen platform missing"   1 stderr 'qt.qpa.plugin: Could not find the Qt platform plugin "keine" in ""' \
    -- -platform keine

# The X server goes away under the window: Qt's own word, and exit status 1.
# Qt calls exit() from its event loop with everything still alive, so a
# sanitizer build's leak check at that exit has nothing to say.
dir="$work/case server gone"
mkdir "$dir"
(
    cd "$dir"
    ulimit -c unlimited 2>/dev/null || true
    exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$program" >stdout 2>stderr
) &
app=$!
pids+=("$app")
# What the program wrote is shown if its window does not come.
name="server gone"
window_or_end() { xdotool search --onlyvisible --name '^Lottopreis$' || ! kill -0 "$app" 2>/dev/null; }
within_ten_seconds window_or_end || report "no window showed on $DISPLAY"
kill -0 "$app" 2>/dev/null || report "the program ended before its window showed on $DISPLAY"
kill "${pids[0]}"
got=0
wait "$app" || got=$?
((got == 1)) || fail "server gone: exit status $got, not 1"
grep -q '^The X11 connection broke' "$dir/stderr" || fail "server gone: Qt did not say that the connection broke"
! compgen -G "$dir/core*" >/dev/null || fail "server gone: the program left a core"
echo "command line test passed"
