#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks its control data
# and file list, without installing it.
# Usage: deb_test.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1
id=$2
version=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb=("$out"/lottopreis_"$version"_*.deb)
[[ -f ${deb[0]} ]] || fail "no package lottopreis_${version}_*.deb"

field() { dpkg-deb -f "${deb[0]}" "$1"; }
[[ $(field Package) == lottopreis ]] || fail "Package is $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version is $(field Version)"
[[ $(field Recommends) == "fonts-wine, xdg-utils, qt6-wayland" ]] || fail "Recommends is $(field Recommends)"
# Found by dpkg-shlibdeps from the executable.
for library in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6; do
    [[ $(field Depends) == *"$library "* ]] || fail "Depends lacks $library: $(field Depends)"
done

files=$(dpkg-deb -c "${deb[0]}" | awk '$1 !~ /^d/ {print $NF}' | sort)
expected="./usr/bin/lottopreis
./usr/share/applications/$id.desktop
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/metainfo/$id.metainfo.xml"
[[ $files == "$expected" ]] || fail "package files differ:"$'\n'"$files"
echo "package test passed"
