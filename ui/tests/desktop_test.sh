#!/usr/bin/env bash
# Runs the real program on a virtual X11 desktop with a window manager, as a
# user would: checks where the window opens, prices 31 tips for six months
# with real mouse and key input, reads the price back through the clipboard,
# closes the window the way the desktop does and expects exit code 0.
# Usage: desktop_test.sh PROGRAM [SCREENSHOT.png]
set -euo pipefail
program=$1
screenshot=${2:-}

source "$(dirname "$0")/../../tools/virtual-display.sh"

start_window_manager

# Arguments are ignored.
LC_ALL=de_DE.UTF-8 "$program" --unbekannt datei.txt >"$work/program.log" 2>&1 &
app=$!
pids+=("$app")
await xdotool search --onlyvisible --name '^Lottopreis$'
window=$(xdotool search --onlyvisible --name '^Lottopreis$' | head -n 1)

# Outer bounds: the client window plus the frame the desktop drew around it.
read_bounds() {
    local extents left right top bottom x y w h
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    [[ -n $extents ]] || return 1
    IFS=, read -r left right top bottom <<<"$extents"
    eval "$(window_geometry "$window")"
    client="$w $h"
    outer="$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}
settled() { read_bounds && [[ $outer == "192 114 406 361" ]]; }
within_ten_seconds settled || true
read_bounds || fail "the desktop did not frame the window"
[[ $outer == "192 114 406 361" ]] || fail "outer bounds are $outer, not 192 114 406 361"
read -r client_width client_height <<<"$client"
((client_width >= 398 && client_height >= 327)) || fail "client area is only $client"

# Price 31 tips for six months: the count is selected at opening, so typing
# replaces it.
xdotool windowactivate --sync "$window"
await has_focus "$window"
xdotool type --delay 20 31
xdotool mousemove --window "$window" 36 248 click 1   # RadioButton8
xdotool mousemove --window "$window" 88 284 click 1   # Button1
xdotool mousemove --window "$window" 60 314 click 1   # Edit2
xdotool key ctrl+a ctrl+c
# xclip waits for the clipboard's owner for as long as it takes: a read
# that gets no answer in two seconds counts as empty.
price_copied() { [[ $(timeout 2 xclip -o -selection clipboard 2>/dev/null) == "2125,30" ]]; }
within_ten_seconds price_copied || true
price=$(timeout 2 xclip -o -selection clipboard 2>/dev/null || true)
[[ $price == "2125,30" ]] || fail "the price box reads '$price', not '2125,30'"

if [[ -n $screenshot ]]; then
    import -window root -crop 406x361+192+114 +repage -strip "$screenshot"
fi

wmctrl -i -c "$window"
for _ in $(seq 200); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app" 2>/dev/null && fail "the program did not end when its window was closed"
status=0
wait "$app" || status=$?
((status == 0)) || fail "the program ended with exit code $status"
echo "desktop test passed"
