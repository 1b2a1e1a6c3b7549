#!/usr/bin/env bash
# Runs the real program on weston's headless compositor, with no X server:
# natively on Qt's wayland platform, then on X11 through XWayland. Each time
# checks that the window is drawn, photographed with weston's screenshooter,
# and that the program writes nothing to stderr.
# Usage: wayland_test.sh PROGRAM [SCREENSHOT.png]
set -euo pipefail
program=$1
screenshot=${2:-}

# The scratch folder is also the compositor's runtime folder (mktemp makes
# it 0700, as Wayland wants), so its socket is this test's own.
work=$(mktemp -d)
pids=()
end_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap end_all EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do sed "s|^|$(basename "$log" .log): |" "$log" >&2; done
    exit 1
}

unset DISPLAY
export XDG_RUNTIME_DIR=$work WAYLAND_DISPLAY=lottopreis-test
# A plain background and no panel, so that every other pixel is a window.
background='#336699'
cat >"$work/weston.ini" <<EOF
[shell]
background-color=0xff${background#\#}
panel-position=none
EOF
# Weston's XWayland listens in /tmp/.X11-unix, which weston does not make:
# X servers make it where it is missing, as the system does at start, with
# the same mode (anyone may add a socket, only its owner remove it).
# shellcheck disable=SC2174 # /tmp is there: the mode is for the one folder made
mkdir -p -m 1777 /tmp/.X11-unix
# --debug lets a client take screenshots; --idle-time=0 keeps the screen on.
weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --socket="$WAYLAND_DISPLAY" \
    --config="$work/weston.ini" --idle-time=0 --debug --xwayland >"$work/weston.log" 2>&1 &
pids+=($!)

# The compositor has started when it names the X display it listens on.
for _ in $(seq 200); do
    grep -q 'xserver listening on display' "$work/weston.log" && break
    sleep 0.05
done
x_display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log")
[[ -S $work/$WAYLAND_DISPLAY && -n $x_display ]] || fail "weston did not start"

# Takes a screenshot to $work/screen.png and checks that it shows a window of
# at least the designed client area (398 x 327) and the link's pure blue.
window_drawn() {
    rm -f "$work"/wayland-screenshot-*.png
    (cd "$work" && weston-screenshooter) || return 1
    mv "$work"/wayland-screenshot-*.png "$work/screen.png" || return 1
    convert "$work/screen.png" -format %c histogram:info:- | awk -v background="$background" '
        { count = $1 + 0; total += count }
        toupper($3) == toupper(background) { plain = count }
        toupper($3) == "#0000FF" { blue = count }
        END { exit !(total - plain >= 398 * 327 && blue >= 20) }'
}

# Runs the program with the given environment until its window is drawn.
# Weston asks a window to close only on user input, and the headless
# compositor has no input devices (its X window manager ignores close requests
# from other X clients), so the program is ended with SIGTERM and must have
# been running until then.
run_program() {
    local name=$1 app status deadline=$((SECONDS + 30))
    shift
    env "$@" LC_ALL=de_DE.UTF-8 "$program" >"$work/$name.log" 2>"$work/$name-stderr.log" &
    app=$!
    pids+=("$app")
    until window_drawn; do
        kill -0 "$app" 2>/dev/null || fail "$name: the program ended before its window was drawn"
        ((SECONDS < deadline)) || fail "$name: no window of the program on the screen"
        sleep 0.1
    done
    if [[ -n $screenshot && $name == wayland ]]; then cp "$work/screen.png" "$screenshot"; fi
    kill -TERM "$app" 2>/dev/null || true
    status=0
    wait "$app" || status=$?
    ((status == 128 + 15)) || fail "$name: the program ended with status $status, not by SIGTERM"
    [[ ! -s $work/$name-stderr.log ]] || fail "$name: the program wrote to stderr"
}

run_program wayland QT_QPA_PLATFORM=wayland
deadline=$((SECONDS + 10))
while window_drawn; do
    ((SECONDS < deadline)) || fail "the window stayed on the screen after the program ended"
    sleep 0.1
done
run_program xwayland QT_QPA_PLATFORM=xcb DISPLAY="$x_display"
echo "wayland test passed"
