#!/usr/bin/env bash
# Checks that the packaged program is built with Debian's hardening: the
# flags dpkg-buildflags gives for C++ in every compile and the link of the
# build, and in the Debian package's executable what hardening-check sees
# of them. Fortification shows in the flags, not in the executable: its only
# fortifiable calls, memcpy and memmove, copy into std::string buffers whose
# size the compiler cannot know, so they stay unchecked and hardening-check
# reports no fortified functions.
# Usage: hardening_test.sh BUILD_DIR NINJA VERSION
set -euo pipefail
build=$1
ninja=$2
version=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The commands the build runs for the program.
"$ninja" -C "$build" -t commands lottopreis >"$out/commands.txt" || fail "$ninja cannot list the build's commands"
grep -E '(^|[ /])[gc]\+\+ .* -c ' "$out/commands.txt" >"$out/compiles.txt" || fail "no compile commands"
grep -E ' -o ui/lottopreis ' "$out/commands.txt" >"$out/link.txt" || fail "no link command for ui/lottopreis"
while read -r command; do
    for flag in -O2 -fstack-protector-strong -Wformat -Werror=format-security -Wdate-time -D_FORTIFY_SOURCE=2 -Werror; do
        [[ " $command " == *" $flag "* ]] || fail "compiled without $flag: $command"
    done
    for flag in -U_FORTIFY_SOURCE -fno-stack-protector -O0; do
        [[ " $command " != *" $flag "* ]] || fail "compiled with $flag: $command"
    done
done <"$out/compiles.txt"
link=$(<"$out/link.txt")
for flag in -Wl,-z,relro -pie; do
    [[ " $link " == *" $flag "* ]] || fail "linked without $flag: $link"
done
# Binding every symbol at start (-z now) costs start-up time; the program
# does without.
[[ $link != *now* ]] || fail "linked with -z now: $link"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log" >&2; fail "cpack -G DEB"; }
dpkg-deb -x "$out"/lottopreis_"$version"_*.deb "$out/root"
hardening-check "$out/root/usr/bin/lottopreis" >"$out/check.txt" || true
cat "$out/check.txt"
for line in "Position Independent Executable: yes" "Stack protected: yes" "Read-only relocations: yes" \
    "Immediate binding: no"; do
    grep -q "^ $line" "$out/check.txt" || fail "hardening-check does not find \"$line\""
done
echo "hardening test passed"
