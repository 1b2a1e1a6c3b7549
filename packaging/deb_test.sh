#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it as Debian
# would: lintian --pedantic, the control data, the file list, and the
# machine-readable copyright file and changelog, without installing it.
# Usage: deb_test.sh BUILD_DIR APP_ID VERSION LICENSE
set -euo pipefail
build=$1
id=$2
version=$3
license=$4
source "$(dirname "$0")/../tools/package-checks.sh"

make_package DEB "$build"
deb=("$work"/lottopreis_"$version"_*.deb)
[[ -f ${deb[0]} ]] || fail "no package lottopreis_${version}_*.deb"

# No error, warning or pedantic tag. Information tags stay, among them
# hardening-no-bindnow: the program links without -z now, which would bind
# every symbol at start.
lintian --pedantic --fail-on error,warning,pedantic "${deb[0]}" >"$work/lintian.txt" 2>&1 ||
    { cat "$work/lintian.txt" >&2; fail "lintian --pedantic"; }
! grep -E '^[EWP]: ' "$work/lintian.txt" >&2 || fail "lintian --pedantic"

field() { dpkg-deb -f "${deb[0]}" "$1"; }
[[ $(field Package) == lottopreis ]] || fail "Package is $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version is $(field Version)"
[[ $(field Recommends) == "fonts-wine, xdg-utils, qt6-wayland" ]] || fail "Recommends is $(field Recommends)"
# Found by dpkg-shlibdeps from the executable: the packages that hold the
# libraries it links, by whatever name the release gives them (Debian 13
# calls Qt's libqt6core6t64, Debian 12 libqt6core6).
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for library in libQt6Widgets.so.6 libQt6Gui.so.6 libQt6Core.so.6 libstdc++.so.6; do
    holder=$(dpkg-query -S "/usr/lib/$multiarch/$library") || fail "no package holds $library"
    holder=${holder%%:*}
    [[ ", $(field Depends)" == *", $holder "* ]] || fail "Depends lacks $holder ($library): $(field Depends)"
done

# The files by name, as the archive holds them (folders end in "/"), not from
# the columns of a listing.
files=$(dpkg-deb --fsys-tarfile "${deb[0]}" | tar -t | grep -v '/$' | sort)
expected="./usr/bin/lottopreis
./usr/share/applications/$id.desktop
./usr/share/doc/lottopreis/changelog.Debian.gz
./usr/share/doc/lottopreis/copyright
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/man/man1/lottopreis.1.gz
./usr/share/metainfo/$id.metainfo.xml"
[[ $files == "$expected" ]] || fail "package files differ:"$'\n'"$files"

dpkg-deb -x "${deb[0]}" "$work/root"
doc=$work/root/usr/share/doc/lottopreis
# The copyright file's licence paragraph is the program's licence word for
# word, without its title and copyright line.
[[ $(head -n1 "$doc/copyright") == 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ]] ||
    fail "the copyright file is not machine-readable"
grep -qx 'Copyright: 2026 Valdrop' "$doc/copyright" || fail "the copyright file names another holder"
awk '/^License: Expat$/ { paragraph++; next } paragraph == 2' "$doc/copyright" | sed 's/^ //; s/^\.$//' >"$work/license.txt"
sed '1,/^Copyright /d' "$license" | sed '1{/^$/d}' | diff - "$work/license.txt" >&2 ||
    fail "the copyright file's licence text differs from $license"
zcat "$doc/changelog.Debian.gz" >"$work/changelog"
[[ $(dpkg-parsechangelog -l "$work/changelog" -S Version) == "$version" ]] ||
    fail "the changelog's latest entry is not $version"
echo "package test passed"
