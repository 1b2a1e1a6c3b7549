#!/usr/bin/env bash
# Renders the manual page as man shows it, with groff's warnings on, and
# checks that it renders without any and has the sections a user looks for.
# Usage: manpage_test.sh PAGE.1.gz
set -euo pipefail
page=$1
source "$(dirname "$0")/../tools/package-checks.sh"

LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/warnings.txt" ||
    { cat "$work/warnings.txt" >&2; fail "man cannot render $page"; }
[[ ! -s $work/warnings.txt ]] || { cat "$work/warnings.txt" >&2; fail "man warns about $page"; }
for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" "SEE ALSO"; do
    grep -qx "$section" "$work/page.txt" || fail "the page has no section $section"
done
echo "manual page test passed"
