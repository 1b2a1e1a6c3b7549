#!/usr/bin/env bash
# The entry points' options, with apt-get, sudo, cmake, ctest and mmdebstrap
# replaced by stand-ins on PATH that record each call and fail, and
# dpkg-query's calls recorded (a set-up that looks for what is missing
# has gone past its options, whatever this machine has): --help prints
# the usage and exits 0, an unknown option or argument is one line naming
# it and exit status 2, options are taken in any order, and on a Debian
# release with no other to build beside, each script that needs one says so
# in the same line; none of it installs, builds or asks for root.
# Usage: options_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: options: $*" >&2
    exit 1
}
mkdir "$work/bin"
for program in apt-get apt sudo cmake ctest mmdebstrap; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' "$program" "$work/calls" >"$work/bin/$program"
    chmod +x "$work/bin/$program"
done
real_dpkg_query=$(command -v dpkg-query)
printf '#!/bin/sh
echo "dpkg-query $*" >>"%s"
exec %s "$@"
' "$work/queries" "$real_dpkg_query" >"$work/bin/dpkg-query"
chmod +x "$work/bin/dpkg-query"
printf 'ID=debian\nVERSION_CODENAME=forky\n' >"$work/forky"

# Each case: the command|its exit status|what its output holds: for status 0
# a line of its standard output, else its standard error's one line (a
# pattern of grep -E); a case with FORKY runs on a Debian 14 machine.
unknown_release="Failed: Debian 'forky' has no other release to be built beside: "
cases=(
    "tools/run --help|0|^Usage: tools/run \[--web \[PORT\]\]"
    "tools/run --web 8080 --help|0|^Usage: tools/run"
    "tools/run --anything|2|^tools/run: unknown option '--anything'"
    "tools/run --web 8080 9090|2|^tools/run: unknown argument '9090'"
    "tools/test --help|0|^Usage: tools/test"
    "tools/test --here --help|0|^Usage: tools/test"
    "tools/test --tset|2|^tools/test: unknown option '--tset'"
    "tools/test --here --web|2|^tools/test: one of --here, --windows and --web"
    "tools/release --help|0|^Usage: tools/release"
    "tools/release extra|2|^tools/release: unknown argument 'extra'"
    "tools/setup-debian --help|0|^Usage: tools/setup-debian"
    "tools/setup-debian --test --help|0|^Usage: tools/setup-debian"
    "tools/setup-debian --tset|2|^tools/setup-debian: unknown option '--tset'"
    "tools/setup-debian --list --tset|2|^tools/setup-debian: unknown option '--tset'"
    "tools/setup-debian --test --windows|2|^tools/setup-debian: one set of packages at a time"
    "tools/setup-debian --list --test|0|^clang-format$"
    "tools/setup-debian --test --list|0|^clang-format$"
    "tools/other-release --help|0|^Usage: tools/other-release"
    "tools/other-release --from-host --new-machine --help|0|^Usage: tools/other-release"
    "tools/other-release --new-machine --anything trixie|2|^tools/other-release: unknown option '--anything'"
    "tools/other-release --from-host trixie|2|^tools/other-release: --from-host .* needs --new-machine"
    "tools/bench --help|0|^Usage: tools/bench"
    "tools/bench --anything|2|^tools/bench: unknown option '--anything'"
    "tools/screenshot --help|0|^Usage: tools/screenshot"
    "tools/screenshot --windows --anything|2|^tools/screenshot: unknown option '--anything'"
    "tools/screenshot-styles --help|0|^Usage: tools/screenshot-styles"
    "tools/screenshot-styles extra|2|^tools/screenshot-styles: unknown argument 'extra'"
    "tools/check-kit-reproducible --help|0|^Usage: tools/check-kit-reproducible"
    "tools/check-kit-reproducible one two|2|^tools/check-kit-reproducible: unknown argument 'two'"
    "tools/compare-windows-packages --help|0|^Usage: tools/compare-windows-packages"
    "tools/compare-windows-packages --anything|2|^tools/compare-windows-packages: unknown option '--anything'"
    "tools/make-icons --help|0|^Usage: tools/make-icons"
    "tools/make-icons extra|2|^tools/make-icons: unknown argument 'extra'"
    "windows/build-qt-kit --help|0|^Usage: windows/build-qt-kit"
    "windows/build-qt-kit --anything|2|^windows/build-qt-kit: unknown option '--anything'"
    "FORKY tools/test|1|^$unknown_release"
    "FORKY tools/release|1|^$unknown_release"
    "FORKY tools/other-release|1|^$unknown_release"
    "FORKY tools/other-release --new-machine|1|^$unknown_release"
)
for case in "${cases[@]}"; do
    IFS='|' read -r command expected pattern <<<"$case"
    read -ra words <<<"$command"
    environment=(PATH="$work/bin:$PATH")
    if [[ ${words[0]} == FORKY ]]; then
        environment+=(LOTTOPREIS_OS_RELEASE="$work/forky")
        words=("${words[@]:1}")
    fi
    rm -f "$work/calls" "$work/queries"
    status=0
    env "${environment[@]}" "${words[@]}" >"$work/out.txt" 2>"$work/err.txt" </dev/null || status=$?
    ((status == expected)) || fail "$command: exit status $status, not $expected: $(cat "$work/err.txt")"
    [[ ! -e $work/calls ]] || fail "$command: called $(paste -sd';' "$work/calls")"
    # Only a list asks what is installed.
    [[ ! -e $work/queries || $command == *--list* ]] || fail "$command: looked for packages: $(head -n 1 "$work/queries")"
    if ((expected == 0)); then
        [[ ! -s $work/err.txt ]] || fail "$command: said on standard error: $(cat "$work/err.txt")"
        grep -Eq -- "$pattern" "$work/out.txt" || fail "$command: no line /$pattern/ in: $(head -n 3 "$work/out.txt")"
    else
        [[ ! -s $work/out.txt ]] || fail "$command: printed: $(cat "$work/out.txt")"
        (($(wc -l <"$work/err.txt") == 1)) || fail "$command: not one line: $(cat "$work/err.txt")"
        grep -Eq -- "$pattern" "$work/err.txt" || fail "$command: '$(cat "$work/err.txt")' does not say /$pattern/"
    fi
done
# Options in another order give the same: the list is the list.
tools/setup-debian --list --test >"$work/list-first.txt"
tools/setup-debian --test --list >"$work/list-last.txt"
cmp -s "$work/list-first.txt" "$work/list-last.txt" ||
    fail "tools/setup-debian --test --list lists other packages than --list --test"
echo "options: ${#cases[@]} commands, none of which installed, built or asked for root"
