# Sourced by the scripts that run programs on a virtual X11 display. Makes the
# scratch folder $work, starts Xvfb on a free display and exports DISPLAY.
# Every process whose id is added to $pids ends with the script. A script
# that fails with fail shows what the program wrote to $work/program.log,
# and leaves the logs in $work in a folder of their own, which it names.
work=$(mktemp -d)
pids=()
end_all() {
    local status=$? kept
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # Gone before the script ends: the next test's Xvfb, which may take the
    # same display number, is not to start while this one is still ending.
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    # A browser's helper processes, whose command lines name its profile
    # ($work/profile), outlive its main one for a moment, and may still
    # write into the profile while it is removed.
    local _
    for _ in $(seq 200); do
        pgrep -f -- "$work/profile" >/dev/null || break
        sleep 0.05
    done
    # A failure that happens one run in many is found in Orca's or the
    # program's log, not by running it again.
    if ((status != 0)) && compgen -G "$work/*.log" >/dev/null; then
        kept=$(mktemp -d "${TMPDIR:-/tmp}/lottopreis-failed.XXXXXX")
        cp "$work"/*.log "$kept/"
        echo "the logs are kept in $kept" >&2
    fi
    rm -rf "$work"
}
trap end_all EXIT

# -noreset: an X server by default starts over whenever its last client
# leaves, and refuses connections meanwhile. A script that polls with wmctrl
# or xdotool while the window manager or the program is connecting would
# then now and again leave it without a display.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 200); do
    [[ -s $work/display ]] && break
    sleep 0.05
done
if [[ ! -s $work/display ]]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
display=$(head -n 1 "$work/display")
export DISPLAY=":$display"

# Ends the script with a message and the program's output, and Xvfb's if it
# has ended.
fail() {
    echo "FAIL: $*" >&2
    [[ -s $work/program.log ]] && sed 's/^/program: /' "$work/program.log" >&2
    kill -0 "${pids[0]}" 2>/dev/null || sed 's/^/Xvfb, ended: /' "$work/xvfb.log" >&2
    exit 1
}

# Gives a command ten seconds to succeed.
within_ten_seconds() {
    for _ in $(seq 200); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    return 1
}
await() { within_ten_seconds "$@" || fail "gave up waiting for: $*"; }

# Starts Openbox as the desktop's window manager and waits until it manages
# the screen; if it does not, shows what it wrote.
# Its own settings, less the clicks into a window that it takes first (to
# focus and raise it): Openbox holds each such click until it gets round to
# it, while xdotool moves the pointer on at once, so that under load a click
# reached the program where the next one was meant to go. A window gets the
# focus as it opens, or from xdotool windowactivate.
start_window_manager() {
    sed '/<context name="Client">/,/<\/context>/d' /etc/xdg/openbox/rc.xml >"$work/openbox.xml"
    openbox --sm-disable --config-file "$work/openbox.xml" >"$work/openbox.log" 2>&1 &
    pids+=($!)
    within_ten_seconds wmctrl -m ||
        fail "the window manager did not start$(kill -0 "${pids[-1]}" 2>/dev/null || echo ', it ended'):
$(wmctrl -m 2>&1 | sed 's/^/wmctrl: /')
$(sed 's/^/openbox: /' "$work/openbox.log")"
}

# Whether the keyboard goes to window $1. xdotool windowactivate --sync waits
# for the window manager to name it active; the window may take the focus
# itself a moment later (Qt and Wine do, asked with WM_TAKE_FOCUS), and keys
# typed until then reach no window.
has_focus() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }

# Window $1's place on the screen and its size, without the frame: the
# shell assignments x=, y=, w=, h=, read from xwininfo's report by each
# value's name, not by how xwininfo indents it.
window_geometry() {
    xwininfo -id "$1" | awk -F: '
        { name = $1; sub(/^[[:space:]]+/, "", name); value = $2; gsub(/[[:space:]]/, "", value) }
        name == "Absolute upper-left X" { print "x=" value } name == "Absolute upper-left Y" { print "y=" value }
        name == "Width" { print "w=" value } name == "Height" { print "h=" value }'
}
