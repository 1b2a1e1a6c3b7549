#!/usr/bin/env bash
# Start-up of Lottopreis against a bare Qt window of the same size, and
# against that window with one line of text, on Xvfb without a window
# manager: the time from process start to the window being mapped, and the
# peak memory, each the median of alternate runs.
# Usage: startup.sh LOTTOPREIS BARE_WINDOW LABEL_WINDOW [RUNS]
set -euo pipefail
program=$1
bare=$2
label=$3
runs=${4:-20}

source "$(dirname "$0")/../tools/virtual-display.sh"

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
    LC_ALL=de_DE.UTF-8 "$1" 2>/dev/null &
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

measure "$bare" >/dev/null # warm the caches
for _ in $(seq "$runs"); do
    measure "$program" >>"$work/program"
    measure "$bare" >>"$work/bare"
    measure "$label" >>"$work/label"
done

column() { cut -d' ' -f"$1" "$work/$2" | median; }
awk -v p="$(column 1 program)" -v b="$(column 1 bare)" -v l="$(column 1 label)" \
    -v pm="$(column 2 program)" -v bm="$(column 2 bare)" -v lm="$(column 2 label)" -v n="$runs" 'BEGIN {
    printf "start-up to mapped window: Lottopreis %.1f ms, bare window %.1f ms, ratio %.2f (target <= 1.10)\n", p, b, p / b
    printf "peak memory:               Lottopreis %.1f MiB, bare window %.1f MiB, ratio %.2f (target <= 1.10)\n", pm / 1024, bm / 1024, pm / bm
    printf "against a window with one label: %.1f ms, ratio %.2f; %.1f MiB, ratio %.2f\n", l, p / l, lm / 1024, pm / lm
    printf "medians of %d alternate runs each\n", n
}'
