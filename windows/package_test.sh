#!/usr/bin/env bash
# Builds the zip from the build tree and checks the licences it hands on:
# each a text file of its own with Windows line ends, the notice naming
# every DLL and licence file with the version of the Qt source, and the
# installer's licence page showing the program's licence.
# Usage: package_test.sh BUILD_DIR KIT_STAMP
set -euo pipefail
build=$1
stamp=$2
source "$(dirname "$0")/../tools/package-checks.sh"

make_package ZIP "$build"
zips=("$work"/Lottopreis-*-win64.zip)
[[ -f ${zips[0]} ]] || fail "cpack made no Lottopreis-<version>-win64.zip"
unzip -q "${zips[0]}" -d "$work/zip"
roots=("$work"/zip/*/)
root=${roots[0]}

# file, then phrases it holds
while IFS='|' read -r name phrases; do
    file=$root/$name
    [[ -f $file ]] || fail "the zip has no $name"
    kind=$(file -b "$file")
    [[ $kind == *text*"CRLF line terminators"* ]] || fail "$name is not a Windows text file: $kind"
    IFS=';' read -r -a wanted <<<"$phrases"
    for phrase in "${wanted[@]}"; do
        grep -qF -- "$phrase" "$file" || fail "$name lacks \"$phrase\""
    done
done <<'TABLE'
LICENSE.txt|MIT License;Copyright 2026 Valdrop;Permission is hereby granted, free of charge
licenses/LGPL-3.txt|GNU LESSER GENERAL PUBLIC LICENSE;Version 3, 29 June 2007
licenses/GPL-3.txt|GNU GENERAL PUBLIC LICENSE;Version 3, 29 June 2007;TERMS AND CONDITIONS
licenses/GCC-RUNTIME-LIBRARY-EXCEPTION.txt|GCC RUNTIME LIBRARY EXCEPTION;Version 3.1, 31 March 2009;Grant of Additional Permission
licenses/qt6-base.txt|Upstream-Name: qtbase-everywhere-src;The Qt Company Ltd.;Files: src/3rdparty/freetype/*;License: FTL
licenses/mingw-w64.txt|Files: mingw-w64-libraries/winpthreads/*;Lockless Inc.;License: expat;Permission is hereby granted
THIRD-PARTY-NOTICES.txt|GNU Lesser General Public License version 3;GCC Runtime Library Exception 3.1;winpthreads
TABLE

# Every DLL of the package and every licence file is named in the notice,
# and the Qt source is the one the kit is built from.
notice=$root/THIRD-PARTY-NOTICES.txt
version=$(cut -d' ' -f1 "$stamp")
grep -qF "qt6-base $version" "$notice" || fail "the notice does not name qt6-base $version, the kit's source"
grep -qF "apt-get source qt6-base=$version" "$notice" || fail "the notice does not say how to get the Qt source"
while read -r path; do
    name=${path#"$root"}
    grep -qF "${name//\//\\}" "$notice" || fail "the notice does not name $name"
done < <(find "$root" \( -name '*.dll' -o -path '*/licenses/*' \) -type f)

# The installer's licence page: CPack shows CPACK_RESOURCE_FILE_LICENSE.
cat >"$work/page.cmake" <<SCRIPT
include("$build/CPackConfig.cmake")
if(CPACK_NSIS_IGNORE_LICENSE_PAGE)
    message(FATAL_ERROR "the installer leaves out its licence page")
endif()
message("\${CPACK_RESOURCE_FILE_LICENSE}")
SCRIPT
page=$(cmake -P "$work/page.cmake" 2>&1) || fail "$page"
cmp -s "$page" "$root/LICENSE.txt" || fail "the installer's licence page shows $page, not LICENSE.txt"
echo "package test passed"
