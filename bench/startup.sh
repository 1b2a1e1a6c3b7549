#!/usr/bin/env bash
# Start-up of Lottopreis on Xvfb without a window manager: the time from
# process start to the window being mapped, and the peak memory, each the
# median of alternate runs, against
# - the plain window: the same controls, texts and font, none of the
#   program's own start-up work; it runs where fontconfig finds Tahoma
#   (Wine's twin in a folder of its own), and so does Lottopreis beside it,
#   which then registers no font;
# - Lottopreis on this machine's fonts as they are, registering the twin
#   where Tahoma is missing;
# - a bare Qt window of the same size, and that window with one line of text.
# Usage: startup.sh LOTTOPREIS BARE_WINDOW LABEL_WINDOW PLAIN_WINDOW [RUNS]
set -euo pipefail
program=$1
bare=$2
label=$3
plain=$4
runs=${5:-21}

source "$(dirname "$0")/../tools/virtual-display.sh"

twin=$(find /usr/share/wine/fonts /usr/lib/wine -name tahoma.ttf -print -quit 2>/dev/null || true)
[[ -n $twin ]] || { echo "needs Wine's tahoma.ttf (apt-get install wine)" >&2; exit 1; }
mkdir "$work/fonts"
ln -s "$twin" "$work/fonts/tahoma.ttf"
# Its own cache first, so that the one for the twin's folder is written here.
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>$work/fontconfig</cachedir>
  <include>/etc/fonts/fonts.conf</include>
  <dir>$work/fonts</dir>
</fontconfig>
CONF
with_tahoma=(env FONTCONFIG_FILE="$work/fonts.conf")

# Every window mapped on the screen shows up here as a MapNotify line.
mkfifo "$work/events"
stdbuf -oL xev -root -event substructure >"$work/events" &
pids+=($!)
exec 4<"$work/events"
sleep 0.5

# Prints milliseconds to the mapped window and peak resident KiB.
measure() {
    local start end pid line peak
    start=$EPOCHREALTIME
    LC_ALL=de_DE.UTF-8 "$@" 2>/dev/null &
    pid=$!
    while read -r -u 4 line; do [[ $line == MapNotify* ]] && break; done
    end=$EPOCHREALTIME
    sleep 0.3 # let the first paint happen before reading the peak
    peak=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$(awk -v s="$start" -v e="$end" 'BEGIN {printf "%.1f", (e - s) * 1000}') $peak"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# Warms the caches, and writes fontconfig's for the twin's folder.
measure "${with_tahoma[@]}" "$plain" >/dev/null
measure "$program" >/dev/null
for _ in $(seq "$runs"); do
    measure "${with_tahoma[@]}" "$program" >>"$work/program"
    measure "${with_tahoma[@]}" "$plain" >>"$work/plain"
    measure "$program" >>"$work/registering"
    measure "$bare" >>"$work/bare"
    measure "$label" >>"$work/label"
done

column() { cut -d' ' -f"$1" "$work/$2" | median; }
awk -v p="$(column 1 program)" -v pl="$(column 1 plain)" -v r="$(column 1 registering)" \
    -v b="$(column 1 bare)" -v l="$(column 1 label)" \
    -v pm="$(column 2 program)" -v plm="$(column 2 plain)" -v rm="$(column 2 registering)" \
    -v bm="$(column 2 bare)" -v lm="$(column 2 label)" -v n="$runs" 'BEGIN {
    printf "start-up to mapped window: Lottopreis %.1f ms, plain window of the same controls %.1f ms, ratio %.2f (target <= 1.00)\n", p, pl, p / pl
    printf "peak memory:               Lottopreis %.1f MiB, plain window %.1f MiB, ratio %.2f\n", pm / 1024, plm / 1024, pm / plm
    printf "Lottopreis registering the Tahoma twin itself: %.1f ms, ratio %.2f; %.1f MiB, ratio %.2f\n", r, r / pl, rm / 1024, rm / plm
    printf "against a bare window: %.1f ms, ratio %.2f; %.1f MiB, ratio %.2f\n", b, p / b, bm / 1024, pm / bm
    printf "against a window with one label: %.1f ms, ratio %.2f; %.1f MiB, ratio %.2f\n", l, p / l, lm / 1024, pm / lm
    printf "medians of %d alternate runs each\n", n
}'
