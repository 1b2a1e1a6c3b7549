#!/usr/bin/env bash
# clang_tidy_test.py remembers only what passed, and checks a file again when
# anything clang-tidy reads of it changes: a header it includes, a NOLINT
# there, the configuration. A fixture of one source and one header, with a
# clang-tidy that notes each file it is run on.
# Usage: clang_tidy_cache_test.sh CLANG_TIDY CXX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
top=$work/top
mkdir -p "$top/ui" "$top/build"
printf 'Checks: "-*,readability-simplify-boolean-expr"\nWarningsAsErrors: "*"\n' >"$top/.clang-tidy"
printf '#include "probe.h"\nint main() { return probe(1); }\n' >"$top/ui/main.cpp"
header() { printf 'inline int probe(int x) { return x == 1 ? %s : false; }%s\n' "$1" "${2:-}" >"$top/ui/probe.h"; }
printf '[{"directory": "%s", "command": "%s -std=c++20 -c %s -o main.o", "file": "%s"}]\n' \
    "$top/build" "$2" "$top/ui/main.cpp" "$top/ui/main.cpp" >"$top/build/compile_commands.json"
printf '#!/bin/sh\necho "$5" >>%q\nexec %q "$@"\n' "$work/runs" "$1" >"$work/clang-tidy"
chmod +x "$work/clang-tidy"
export XDG_CACHE_HOME=$work/cache

fail() { echo "FAIL: $*" >&2; exit 1; }
# Expects the check to pass or fail, and clang-tidy to have run or not.
expect() { # pass|fail run|skip WHAT
    local status=0
    rm -f "$work/runs"
    python3 "$here/clang_tidy_test.py" "$work/clang-tidy" "$top/build" "$top" "^$top/ui/" >"$work/out" 2>&1 || status=$?
    [[ ($1 == pass && $status -eq 0) || ($1 == fail && $status -ne 0) ]] ||
        { cat "$work/out" >&2; fail "$3: the check did not $1 (exit status $status)"; }
    [[ ($2 == run && -s $work/runs) || ($2 == skip && ! -e $work/runs) ]] || fail "$3: clang-tidy did not $2"
}

header true
expect fail run "a redundant literal in the header"
expect fail run "the same again: a failure is not remembered"
header true ' // NOLINT'
expect pass run "the header's NOLINT"
expect pass skip "nothing changed"
mv "$top" "$work/clone" && top=$work/clone
sed -i "s|$work/top|$top|g" "$top/build/compile_commands.json"
expect pass skip "the same source in another folder"
header true
expect fail run "the NOLINT taken out of the header"
header false
expect pass run "the header mended"
printf 'Checks: "-*,readability-simplify-boolean-expr,readability-else-after-return"\nWarningsAsErrors: "*"\n' >"$top/.clang-tidy"
expect pass run "another configuration"
echo "clang_tidy_test.py: checks again what changed, remembers only what passed"
