#!/usr/bin/env bash
# The page heard with Debian 12's Orca 43 in each engine, one after the
# other, each with the tests' lock to itself, as the suites' tests labelled
# alone. (Debian 13's Orca 48 runs the same test in CTest, not with Firefox:
# see web/CMakeLists.txt.)
# Usage: heard_in_engines.sh LOCK_FILE SITE_FOLDER
set -euo pipefail
lock=$1
site=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tools/lib/common.sh"
exec {fd}>>"$lock"
for engine in chromium firefox webkit; do
    take_lock "$fd" "$lock"
    bash "$here/screen_reader_test.sh" "$engine" "$site"
    flock -u "$fd"
done
