#!/usr/bin/env bash
# Renders the manual page as man shows it, with groff's warnings on, and
# checks that it renders without any and has the sections a user looks for.
# Usage: manpage_test.sh PAGE.1.gz
set -euo pipefail
page=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$out/page.txt" 2>"$out/warnings.txt" ||
    { cat "$out/warnings.txt" >&2; fail "man cannot render $page"; }
[[ ! -s $out/warnings.txt ]] || { cat "$out/warnings.txt" >&2; fail "man warns about $page"; }
for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" "SEE ALSO"; do
    grep -qx "$section" "$out/page.txt" || fail "the page has no section $section"
done
echo "manual page test passed"
