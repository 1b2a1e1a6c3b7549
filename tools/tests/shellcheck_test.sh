#!/usr/bin/env bash
# ShellCheck at warning level over every shell script of the source, by the
# project's .shellcheckrc: the files git knows or would add that are named
# *.sh or start as a shell script.
# Usage: shellcheck_test.sh SHELLCHECK SOURCE_DIR
set -euo pipefail
shellcheck=$1
cd "$2"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "$2 is no git work tree: no list of its files; skipped"
    exit 77
fi
files=$(git ls-files --cached --others --exclude-standard)
scripts=()
while read -r file; do
    [[ -f $file ]] || continue
    first=
    [[ $file == *.sh ]] || IFS= read -r first <"$file" || true # a file of one line without its end is read too
    if [[ $file == *.sh || $first =~ ^\#!.*(/|env\ )(ba)?sh$ ]]; then
        scripts+=("$file")
    fi
done <<<"$files"
# The finder itself is checked: the library and an entry point are among them.
[[ " ${scripts[*]} " == *" tools/lib/common.sh "* && " ${scripts[*]} " == *" tools/setup-debian "* ]] ||
    { echo "FAIL: shellcheck: the scripts found leave out tools/lib/common.sh or tools/setup-debian: ${scripts[*]}" >&2; exit 1; }
"$shellcheck" --severity=warning --format=gcc "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts clean at warning level"
