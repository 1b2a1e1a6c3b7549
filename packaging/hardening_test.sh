#!/usr/bin/env bash
# Checks that the packaged program is built with Debian's hardening: the
# flags dpkg-buildflags gives for C++ in every compile and the link of the
# build, and in the Debian package's executable what hardening-check sees
# of them. Fortification shows in the flags, not in the executable: its only
# fortifiable calls, memcpy and memmove, copy into std::string buffers whose
# size the compiler cannot know, so they stay unchecked and hardening-check
# reports no fortified functions. Control flow protection shows in the
# executable only where the C library's start files carry it too, as they do
# from Debian 14 on: the linker marks a program protected only when all its
# parts are, so the mark is checked where a program of one line, built with
# the same compiler and flag, gets it.
# Usage: hardening_test.sh BUILD_DIR NINJA VERSION COMPILER
set -euo pipefail
build=$1
ninja=$2
version=$3
compiler=$4
source "$(dirname "$0")/../tools/package-checks.sh"

# The commands the build runs for the program.
"$ninja" -C "$build" -t commands lottopreis >"$work/commands.txt" || fail "$ninja cannot list the build's commands"
grep -E '(^|[ /])[gc]\+\+ .* -c ' "$work/commands.txt" >"$work/compiles.txt" || fail "no compile commands"
grep -E ' -o ui/lottopreis ' "$work/commands.txt" >"$work/link.txt" || fail "no link command for ui/lottopreis"
while read -r command; do
    for flag in -O2 -fstack-protector-strong -Wformat -Werror=format-security -Wdate-time -D_FORTIFY_SOURCE=2 \
        -fstack-clash-protection -fcf-protection -Werror; do
        [[ " $command " == *" $flag "* ]] || fail "compiled without $flag: $command"
    done
    for flag in -U_FORTIFY_SOURCE -fno-stack-protector -O0; do
        [[ " $command " != *" $flag "* ]] || fail "compiled with $flag: $command"
    done
done <"$work/compiles.txt"
link=$(<"$work/link.txt")
for flag in -Wl,-z,relro -pie; do
    [[ " $link " == *" $flag "* ]] || fail "linked without $flag: $link"
done
# Binding every symbol at start (-z now) costs start-up time; the program
# does without.
[[ $link != *now* ]] || fail "linked with -z now: $link"

make_package DEB "$build"
dpkg-deb -x "$work"/lottopreis_"$version"_*.deb "$work/root"
# hardening-check's findings, "Name: value", however it indents them. It
# exits 1 where a check fails, which the test reads from the findings.
findings() { hardening-check "$1" | sed -E 's/^[[:space:]]+//' || true; }
findings "$work/root/usr/bin/lottopreis" >"$work/check.txt"
cat "$work/check.txt"
for line in "Position Independent Executable: yes" "Stack protected: yes" "Read-only relocations: yes" \
    "Immediate binding: no"; do
    grep -q "^$line" "$work/check.txt" || fail "hardening-check does not find \"$line\""
done
echo 'int main() { return 0; }' >"$work/one-line.cpp"
"$compiler" -O2 -fcf-protection "$work/one-line.cpp" -o "$work/one-line" || fail "$compiler cannot build a program of one line"
if grep -q '^Control flow integrity: yes' <<<"$(findings "$work/one-line")"; then
    grep -q '^Control flow integrity: yes' "$work/check.txt" ||
        fail "hardening-check finds no control flow protection, which a program of one line has"
else
    echo "(this release's start files carry no control flow protection: not visible in any program)"
fi
echo "hardening test passed"
