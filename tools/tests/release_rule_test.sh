#!/usr/bin/env bash
# The release rule of tools/lib/common.sh: which Debian release this machine
# runs (read from the os-release file), and the other one to build on
# beside it, with one line and exit status 1 for a release that has none.
# Usage: release_rule_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: release rule: $*" >&2
    exit 1
}
# Each case: the os-release file's code name|the other release, or "none".
cases=(
    "bookworm|trixie"
    "trixie|bookworm"
    "forky|none"
    "|none"
)
for case in "${cases[@]}"; do
    IFS='|' read -r codename expected <<<"$case"
    printf 'PRETTY_NAME="Debian GNU/Linux"\nID=debian\nVERSION_CODENAME=%s\n' "$codename" >"$work/os-release"
    status=0
    output=$(LOTTOPREIS_OS_RELEASE=$work/os-release bash -c 'source "$1" && echo "$host_release" && other_release' \
        release_rule_test "$source_dir/tools/lib/common.sh" 2>"$work/err.txt") || status=$?
    host=$(sed -n 1p <<<"$output")
    other=$(sed -n 2p <<<"$output")
    [[ $host == "$codename" ]] || fail "'$codename': the machine's release is read as '$host'"
    if [[ $expected == none ]]; then
        ((status == 1)) || fail "'$codename': exit status $status, not 1"
        [[ -z $other ]] || fail "'$codename': '$other' given as the other release"
        [[ $(<"$work/err.txt") == "Failed: Debian '$codename' has no other release to be built beside: "* &&
            $(wc -l <"$work/err.txt") == 1 ]] || fail "'$codename': not the one line: $(<"$work/err.txt")"
    else
        ((status == 0)) || fail "'$codename': exit status $status: $(<"$work/err.txt")"
        [[ $other == "$expected" ]] || fail "'$codename': the other release is '$other', not $expected"
    fi
done
echo "release rule: ${#cases[@]} releases"
