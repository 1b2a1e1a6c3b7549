#!/usr/bin/env bash
# Installs the Windows package silently into a fresh Wine prefix, runs the
# installed program on a virtual X11 desktop with a window manager, as a user
# would, under German and under English-style regional settings, then
# uninstalls it silently and checks that nothing of it is left.
# Usage: desktop_test.sh BUILD_DIR MAKER_URL [SCREENSHOT.png]
set -euo pipefail
build=$1
maker_url=$2
screenshot=${3:-}

source "$(dirname "$0")/../tools/virtual-display.sh"
source "$(dirname "$0")/program-window.sh"

cpack -G NSIS --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G NSIS"; }
installers=("$work"/package/Lottopreis-*-win64.exe)
installer=${installers[0]}
[[ -f $installer ]] || fail "cpack made no installer Lottopreis-<version>-win64.exe"

# Windows 10, where Qt takes the Vista style.
make_prefix win10
files_of_prefix >"$work/before.txt"

wine "$installer" /S || fail "the silent installation ended with $?"
wineserver -w
dir=$WINEPREFIX/drive_c/Program\ Files/Lottopreis
for file in Lottopreis.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
    styles/qmodernwindowsstyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll Uninstall.exe \
    LICENSE.txt THIRD-PARTY-NOTICES.txt licenses/LGPL-3.txt licenses/GPL-3.txt \
    licenses/GCC-RUNTIME-LIBRARY-EXCEPTION.txt licenses/qt6-base.txt licenses/mingw-w64.txt; do
    [[ -f $dir/$file ]] || fail "the installer did not put $file into C:\\Program Files\\Lottopreis"
done
# A GUI program (no console window) with its icon and version resource.
exe_header=$(x86_64-w64-mingw32-objdump -p "$dir/Lottopreis.exe")
[[ $exe_header == *"(Windows GUI)"* ]] || fail "Lottopreis.exe is not a GUI program"
resources=$(strings -el "$dir/Lottopreis.exe")
grep -qx MAINICON <<<"$resources" || fail "Lottopreis.exe has no icon MAINICON"
grep -qx Lottopreis.exe <<<"$resources" || fail "Lottopreis.exe has no version resource"
menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Lottopreis
[[ -f $menu/Lottopreis.lnk ]] || fail "no Start-menu entry Lottopreis"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lottopreis' >"$work/reg.txt" 2>&1 ||
    fail "the uninstaller is not registered"
grep -q 'DisplayIcon.*Lottopreis.exe' "$work/reg.txt" || fail "the uninstall entry has no icon"

start_desktop

start_program() {
    wine "$dir/Lottopreis.exe" >"$work/program.log" 2>&1 &
    app=$!
    pids+=("$app")
    await_program_window
}
close_program() {
    wmctrl -i -c "$window"
    for _ in $(seq 200); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$app" 2>/dev/null && fail "the program did not end when its window was closed"
    local status=0
    wait "$app" || status=$?
    ((status == 0)) || fail "the program ended with exit code $status"
}
# The message box on top, found by its title; Qt's Windows boxes copy their
# whole text with Ctrl+C.
box_text() {
    local box
    box=$(xdotool search --onlyvisible --name '^Lottopreis$' | grep -vx "$window" | head -n 1)
    [[ -n $box ]] || return 1
    printf '' | xclip -selection clipboard
    xdotool windowactivate --sync "$box" key ctrl+c
    sleep 0.2
    box_copy=$(clipboard | tr -d '\r')
    [[ -n $box_copy ]]
}
expect_box() {
    box_copy=
    within_ten_seconds box_text || fail "no message box titled Lottopreis came up"
    local expected
    expected=$(printf -- '---------------------------\nLottopreis\n---------------------------\n%s\n---------------------------\nOK   \n---------------------------' "$1")
    [[ $box_copy == "$expected" ]] || fail "the message box reads:"$'\n'"$box_copy"
    xdotool key Return
    await no_box
}
# No window titled Lottopreis but the program's own, asked anew on each try.
no_box() { [[ -z $(xdotool search --onlyvisible --name '^Lottopreis$' | grep -vx "$window") ]]; }

# German settings.
start_program
price_31_tips_for_six_months
expect_price 2125,30
if [[ -n $screenshot ]]; then
    # The window with the frame the desktop drew around it.
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"$extents"
    eval "$(window_geometry "$window")"
    # shellcheck disable=SC2154 # w, h, x and y come from window_geometry, through eval
    import -window root -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" \
        +repage -strip "$screenshot"
fi

# A count that is no number: the error box, and the price stays.
copy_at 144 26 # Edit1
xdotool type --delay 20 abc
xdotool mousemove --window "$window" 88 284 click 1
expect_box "'abc' is not a valid floating point value."
expect_price 2125,30

# The maker's link goes to the desktop's opener.
xdotool mousemove --window "$window" 200 302 click 1 # Label11
expect_opened "$maker_url"
close_program

# Where the desktop cannot open http addresses, the notice. Wine's shell
# reports success once winebrowser runs, whatever xdg-open answers, so the
# failure comes from a Windows without a program for http.
wine reg delete 'HKCR\http\shell\open' /f >/dev/null 2>&1 || fail "could not remove the http handler"
start_program
xdotool mousemove --window "$window" 200 302 click 1
expect_box "Internetseite konnte nicht geöffnet werden!"
close_program

# A full stop as decimal separator.
start_wine C.UTF-8
start_program
price_31_tips_for_six_months
expect_price 2125.30
close_program

wine "$dir/Uninstall.exe" /S || fail "the silent uninstallation ended with $?"
wineserver -w
files_of_prefix >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >&2 || fail "the uninstaller left files behind"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lottopreis' >/dev/null 2>&1 &&
    fail "the uninstall entry is left"
wine reg query 'HKLM\Software\Valdrop' >/dev/null 2>&1 && fail "the registry key Software\\Valdrop is left"
wineserver -k
echo "Windows desktop test passed"
