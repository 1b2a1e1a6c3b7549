#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the tree and validates
# the desktop entry and the AppStream metadata.
# Usage: install_test.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# A command that fails where nothing checks it ends the test: it says which.
set -E
trap 'echo "FAIL: line $LINENO of $(basename "$0") ended the test: $BASH_COMMAND" >&2' ERR

cmake --install "$build" --prefix "$prefix" >/dev/null
expected="bin/lottopreis
share/applications/$id.desktop
share/icons/hicolor/32x32/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/man/man1/lottopreis.1.gz
share/metainfo/$id.metainfo.xml"
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
[[ $installed == "$expected" ]] || fail "installed files differ:"$'\n'"$installed"
[[ -x $prefix/bin/lottopreis ]] || fail "the program is not executable"

desktop="$prefix/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop entry"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
grep -qx "Name=Lottopreis" "$desktop" || fail "the desktop entry has another name"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "AppStream metadata"
license=$(sed -n 's|.*<project_license>\(.*\)</project_license>.*|\1|p' "$metainfo")
[[ $license == MIT ]] || fail "the metadata names the licence '$license'"
# Read whole: grep -q would stop reading early, and under pipefail the
# writer's broken pipe would fail the line.
verdict=$(appstreamcli check-license "$license")
grep -qx "Free and Open Source: yes" <<<"$verdict" || fail "AppStream does not take $license as free"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || fail "the metadata launches another desktop entry"
echo "install test passed"
