#!/usr/bin/env bash
# Installs the MSI silently into a fresh Wine prefix, as an administrator's
# deployment would, checks its files, Start-menu shortcut and Add or Remove
# Programs entry, runs the program from the shortcut on a virtual X11
# desktop; then an MSI of a later version, made here from the same build
# tree, replaces it, the older one is refused, and the uninstallation leaves
# no file and no registry key of it. Then the same into a folder of the
# administrator's choosing (INSTALLDIR).
# Usage: msi_test.sh BUILD_DIR MAKER_URL
set -euo pipefail
build=$1
maker_url=$2

source "$(dirname "$0")/../tools/virtual-display.sh"
source "$(dirname "$0")/program-window.sh"

# This build's MSI, and one of the next version.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[[ $version =~ ^([0-9.]+\.)([0-9]+)$ ]] || fail "no version in $build/CPackConfig.cmake"
newer=${BASH_REMATCH[1]}$((BASH_REMATCH[2] + 1))
make_msi() {
    cat >"$work/cpack-$1.cmake" <<SCRIPT
include("$build/CPackConfig.cmake")
set(CPACK_PACKAGE_VERSION "$1")
set(CPACK_PACKAGE_FILE_NAME "Lottopreis-$1-win64")
SCRIPT
    cpack -G External --config "$work/cpack-$1.cmake" -B "$work/$1" >"$work/cpack-$1.log" 2>&1 ||
        { cat "$work/cpack-$1.log" >&2; fail "cpack -G External for version $1"; }
    [[ -f $work/$1/Lottopreis-$1-win64.msi ]] || fail "cpack made no Lottopreis-$1-win64.msi"
}
make_msi "$version"
make_msi "$newer"

# Windows 11, where Qt takes its Windows 11 style.
make_prefix win11
old_msi=$(winepath -w "$work/$version/Lottopreis-$version-win64.msi")
new_msi=$(winepath -w "$work/$newer/Lottopreis-$newer-win64.msi")
files_of_prefix >"$work/before.txt"

# msiexec without its user interface (/qn), as a deployment runs it.
silent_msiexec() {
    local status=0
    wine msiexec "$@" /qn >/dev/null 2>&1 || status=$?
    wineserver -w
    return $status
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The Add or Remove Programs entries named Lottopreis, one "key|value|data" a line.
entries() {
    wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' | awk '
        /^HKEY_/ { key = $0; next }
        $1 != "" { name = $1; $1 = ""; $2 = ""; sub(/^ +/, ""); values[key, name] = $0; keys[key] = 1 }
        END { for (k in keys) if (values[k, "DisplayName"] == "Lottopreis")
                for (kv in values) { split(kv, p, SUBSEP); if (p[1] == k) print k "|" p[2] "|" values[kv] } }' |
        LC_ALL=C sort
}
entry_value() { entries | awk -F'|' -v name="$1" '$2 == name { print $3 }'; }
expect_entry() {
    local count
    count=$(entries | cut -d'|' -f1 | sort -u | wc -l)
    ((count == 1)) || fail "$count Add or Remove Programs entries named Lottopreis, not one"
    [[ $(entry_value DisplayVersion) == "$1" ]] || fail "the entry's version is '$(entry_value DisplayVersion)', not $1"
}
# Every registry key and value below Software that names the program or its maker.
our_keys() {
    local exported=$work/registry.reg
    for root in 'HKEY_LOCAL_MACHINE\Software' 'HKEY_CURRENT_USER\Software'; do
        wine regedit /E "$(winepath -w "$exported")" "$root" >/dev/null 2>&1 || fail "regedit could not export $root"
        # None is no error: the caller checks what is left.
        iconv -f UTF-16LE -t UTF-8 "$exported" | tr -d '\r' | grep -iE 'lottopreis|valdrop' || true
    done
}

start_desktop

# folder given to INSTALLDIR (none: the default) | the folder the files go to
while IFS='|' read -r folder target; do
    dir=$WINEPREFIX/drive_c/$target
    silent_msiexec /i "$old_msi" ${folder:+"INSTALLDIR=$folder"} ||
        fail "the silent installation into '$target' ended with $?"
    for file in Lottopreis.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
        styles/qmodernwindowsstyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
        LICENSE.txt THIRD-PARTY-NOTICES.txt licenses/LGPL-3.txt licenses/GPL-3.txt \
        licenses/GCC-RUNTIME-LIBRARY-EXCEPTION.txt licenses/qt6-base.txt licenses/mingw-w64.txt; do
        [[ -f $dir/$file ]] || fail "the MSI did not put $file into C:\\$target"
    done
    # Windows puts a per-machine package's shortcut into the Start menu of
    # all users, Wine's Windows Installer into the user's.
    mapfile -t shortcuts < <(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Lottopreis.lnk')
    ((${#shortcuts[@]} == 1)) || fail "${#shortcuts[@]} Start-menu shortcuts Lottopreis, not one"
    expect_entry "$version"
    [[ $(entry_value Publisher) == Valdrop ]] || fail "the entry's publisher is '$(entry_value Publisher)'"
    [[ $(entry_value URLInfoAbout) == "$maker_url" ]] || fail "the entry's link is '$(entry_value URLInfoAbout)'"
    [[ -n $(entry_value DisplayIcon) ]] || fail "the entry has no icon"

    if [[ -z $folder ]]; then
        # The program from its shortcut, as a user starts it.
        wine start /unix "${shortcuts[0]}" >"$work/program.log" 2>&1
        await_program_window
        price_31_tips_for_six_months
        expect_price 2125,30
        wmctrl -i -c "$window"
        await no_program_window
        wineserver -w
    fi

    silent_msiexec /i "$new_msi" || fail "the newer MSI ended with $?"
    expect_entry "$newer"
    [[ -f $dir/Lottopreis.exe ]] || fail "after the upgrade, C:\\$target has no Lottopreis.exe"
    silent_msiexec /i "$old_msi" && fail "the older MSI was installed silently over the newer one"
    if [[ -z $folder ]]; then
        # Started by hand, the older MSI says why it installs nothing: its
        # launch condition's message, in a box (whose text Wine's boxes do
        # not copy).
        launch=$(msiinfo export "$work/$version/Lottopreis-$version-win64.msi" LaunchCondition | tr -d '\r')
        grep -qxF $'NOT WIX_DOWNGRADE_DETECTED\tEine neuere Version von Lottopreis ist bereits installiert.' <<<"$launch" ||
            fail "the MSI refuses a downgrade without its message: $launch"
        wine msiexec /i "$old_msi" >/dev/null 2>&1 &
        installer=$!
        pids+=("$installer")
        await xdotool search --onlyvisible --name .
        xdotool windowactivate --sync "$(xdotool search --onlyvisible --name . | head -n 1)" key Return
        status=0
        wait "$installer" || status=$?
        ((status != 0)) || fail "the older MSI was installed over the newer one"
        wineserver -w
    fi
    expect_entry "$newer"

    silent_msiexec /x "$new_msi" || fail "the silent uninstallation ended with $?"
    files_of_prefix >"$work/after.txt"
    diff "$work/before.txt" "$work/after.txt" >&2 || fail "the uninstallation from C:\\$target left files behind"
    [[ -z $(entries) ]] || fail "the Add or Remove Programs entry is left"
    left=$(our_keys)
    [[ -z $left ]] || fail "the uninstallation left registry entries: $left"
done <<'TABLE'
|Program Files/Lottopreis
C:\Lotto|Lotto
TABLE
wineserver -k
echo "MSI test passed"
