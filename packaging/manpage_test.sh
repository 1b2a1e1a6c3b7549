#!/usr/bin/env bash
# Renders the manual page as man shows it, with groff's warnings on, and
# checks that it renders without any and has the sections a user looks for,
# and that the options it lists are the program's: every option --help
# prints, in SYNOPSIS and OPTIONS, and no option in OPTIONS that neither the
# program nor Qt takes (Qt's as --help-all prints them in an X11 session).
# Usage: manpage_test.sh PAGE.1.gz PROGRAM
set -euo pipefail
page=$1
program=$2
source "$(dirname "$0")/../tools/package-checks.sh"

LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/warnings.txt" ||
    { cat "$work/warnings.txt" >&2; fail "man cannot render $page"; }
[[ ! -s $work/warnings.txt ]] || { cat "$work/warnings.txt" >&2; fail "man warns about $page"; }
for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" "SEE ALSO"; do
    grep -qx "$section" "$work/page.txt" || fail "the page has no section $section"
done

# The text of one section of the rendered page.
section() { awk -v name="$1" '/^[A-Z]/ { inside = ($0 == name); next } inside' "$work/page.txt"; }
# The option names in the parser's help, one a line: "  -h, --help  ...", the
# names up to the gap before their description, however far indented.
help_options() {
    grep -E '^[[:space:]]+-' | sed -E 's/^[[:space:]]+//; s/[[:space:]]{2}.*//' | grep -oE '(^|, )-[-a-z?]+' | sed 's/^, //'
}
# Either spelling, -name or --name, as Qt takes both for its long options.
bare() { sed -E 's/^-+//' | sort -u; }

env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help >"$work/help.txt" || fail "$program --help failed"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_SESSION_TYPE=x11 "$program" --help-all >"$work/help-all.txt" 2>/dev/null ||
    fail "$program --help-all failed"
help_options <"$work/help.txt" >"$work/own.txt"
[[ -s $work/own.txt ]] || fail "--help prints no options"
section SYNOPSIS >"$work/synopsis.txt"
# The OPTIONS list's tags as the page's source gives them, the line after each
# .TP (or .TQ, a further tag), rendered by man one a line: "-h, --help",
# "-platform name". Where man puts them, indented how far, is the renderer's
# choice and changes between groff's versions; what the tags say does not.
gzip -dcf "$page" | awk '
    /^\.SH/ { sub(/^\.SH[ \t]+/, ""); gsub(/"/, ""); inside = ($0 == "OPTIONS"); next }
    !inside || /^\.[ \t]*\\"/ { next }
    tag { print; print ".br"; tag = 0; next }
    /^\.(TP|TQ)([ \t]|$)/ { tag = 1 }' >"$work/tags.roff"
[[ -s $work/tags.roff ]] || fail "the page's OPTIONS section has no list of options"
{ printf '.TH TAGS 1\n.SH TAGS\n'; cat "$work/tags.roff"; } >"$work/tags.1"
LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$work/tags.1" >"$work/tags.txt" 2>/dev/null || fail "man cannot render the OPTIONS tags"
sed -E 's/^[[:space:]]+//' "$work/tags.txt" | grep -oE '^-[-a-z?]+(, -[-a-z?]+)*' | grep -oE -- '-[-a-z?]+' \
    >"$work/listed.txt" || fail "no option among the OPTIONS tags"

while read -r option; do
    grep -qxF -- "$option" "$work/listed.txt" || fail "OPTIONS does not list $option, which --help prints"
    grep -qE -- "(^|[^-a-z])$option([^-a-z]|$)" "$work/synopsis.txt" ||
        fail "SYNOPSIS does not name $option, which --help prints"
done <"$work/own.txt"
# QApplication reads -style itself; Qt's parser does not list it.
{ help_options <"$work/help-all.txt" | bare; echo style; } | sort -u >"$work/taken.txt"
while read -r option; do
    grep -qxF -- "$option" "$work/taken.txt" || fail "OPTIONS lists -$option, which neither the program nor Qt takes"
done < <(bare <"$work/listed.txt")
echo "manual page test passed"
