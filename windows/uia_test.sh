#!/usr/bin/env bash
# The Windows program through UI Automation, as Narrator and NVDA meet it:
# installed from the build into a fresh Wine prefix and run on a virtual X11
# desktop with a window manager, it is read and used by uia_client.exe, a
# UI Automation client built with it. What Wine's UI Automation cannot tell,
# the client says it cannot check. Where it can invoke the link, the page
# must have been asked for.
# Usage: uia_test.sh BUILD_DIR UIA_CLIENT MAKER_URL
set -euo pipefail
build=$1
client=$2
maker_url=$3

source "$(dirname "$0")/../tools/virtual-display.sh"
source "$(dirname "$0")/program-window.sh"
# Wine's server goes before the scratch folder its prefix is in.
trap 'wineserver -k 2>/dev/null || true; end_all' EXIT

cmake --install "$build" --prefix "$work/program" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install"; }
make_prefix win10
start_desktop

wine "$work/program/Lottopreis.exe" >"$work/program.log" 2>&1 &
pids+=($!)
await_program_window
status=0
# Beside the program, whose folder holds the runtime DLLs it needs too.
cp "$client" "$work/program/"
wine "$work/program/$(basename "$client")" >"$work/client.txt" 2>"$work/client.log" || status=$?
cat "$work/client.txt"
((status == 0)) || fail "the UI Automation client found faults (exit code $status): $(<"$work/client.log")"
if grep -qx 'invoked: Label11' "$work/client.txt"; then
    expect_opened "$maker_url"
fi
wineserver -k
echo "Windows UI Automation test passed"
