#!/usr/bin/env bash
# The page heard with this machine's Orca in each engine its test runs with
# (not yet Firefox, see web/CMakeLists.txt), one after the other, each with
# the tests' lock to itself, as the suites' tests labelled alone.
# Usage: heard_in_engines.sh LOCK_FILE SITE_FOLDER
set -euo pipefail
lock=$1
site=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tools/lib/common.sh"
exec {fd}>>"$lock"
for engine in chromium webkit; do
    take_lock "$fd" "$lock"
    bash "$here/screen_reader_test.sh" "$engine" "$site"
    flock -u "$fd"
done
