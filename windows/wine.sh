#!/usr/bin/env bash
# Runs a Windows program of the build under Wine; CTest's cross-compiling
# emulator. Usage: wine.sh PREFIXES DLL_DIRS PROGRAM [ARGUMENTS...]
# Wine takes the regional settings from the environment of the process that
# starts its server, so each locale (LC_ALL, else LANG) gets its own prefix
# under PREFIXES, made on first use; the user's ~/.wine is never touched.
# DLL_DIRS, separated by ":", go on WINEPATH.
set -euo pipefail
prefixes=$1
dll_dirs=$2
shift 2

locale=${LC_ALL:-${LANG:-C.UTF-8}}
export LANG=$locale LC_ALL=$locale WINEPREFIX=$prefixes/$locale
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
# Wine keeps Qt's variables (QT_*) from Windows programs, for a Qt of its own,
# and passes each on only as WINEQT_*.
while IFS='=' read -r name _; do
    [[ $name == QT_* ]] && export "WINE$name=${!name}"
done < <(env)
IFS=: read -r -a dirs <<<"$dll_dirs"
WINEPATH=$(printf 'Z:%s;' "${dirs[@]}" | tr / '\\')
export WINEPATH

mkdir -p "$prefixes"
(
    flock 9
    if [[ ! -f $WINEPREFIX.ready ]]; then
        # Wine's null display driver: the tests use Qt's offscreen platform,
        # and Qt still makes hidden windows, which need a driver.
        { wineboot --init &&
            wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f &&
            wineserver --wait; } \
            >"$WINEPREFIX.log" 2>&1 || { cat "$WINEPREFIX.log" >&2; exit 1; }
        touch "$WINEPREFIX.ready"
    fi
    # Wine ends a prefix's desktop and services once its last program has
    # ended, and starts them again for the next one: a second or more each
    # time, longer than most tests take. An idle program kept in the prefix
    # holds them up for as long as the test run (this script's parent) lasts.
    # They are started before the test's program, so that they hold none of
    # its output open: CTest waits for that to close.
    keeper=$(cat "$WINEPREFIX.keeper" 2>/dev/null) || true
    if [[ -z $keeper ]] || ! kill -0 "$keeper" 2>/dev/null; then
        setsid bash -c 'wine notepad & tail --pid="$0" -f /dev/null; kill "$!"' "$PPID" \
            </dev/null >/dev/null 2>&1 9>&- &
        echo "$!" >"$WINEPREFIX.keeper"
        wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
    fi
) 9>"$WINEPREFIX.lock"
exec wine "$@"
