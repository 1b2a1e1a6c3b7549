# Sourced, after tools/virtual-display.sh, by the tests that drive the
# installed Windows program under Wine on the virtual desktop, as a user
# would: finds its window, types and clicks, reads its price box.
# shellcheck disable=SC2154 # work is the sourcing test's scratch folder

export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH
# Wine takes the regional settings from the environment its server starts in.
start_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w
    export LANG=$1 LC_ALL=$1
}
# A fresh prefix under German settings, reporting the Windows version given
# (Wine's names: win10, win11).
make_prefix() {
    start_wine de_DE.UTF-8
    { wineboot --init && wine reg add 'HKCU\Software\Wine' /v Version /d "$1" /f; } \
        >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; fail "wineboot"; }
    wineserver -w
}

# The files of the Wine prefix outside Windows' own folder and the users'.
files_of_prefix() {
    (cd "$WINEPREFIX/drive_c" && find . -path ./users -prune -o -path ./windows -prune -o -print | LC_ALL=C sort)
}

# A window manager for the program's windows, and on PATH a fake browser
# opener, as Wine hands http addresses to xdg-open, that writes what it is
# asked to open into $work/opened.txt.
start_desktop() {
    start_window_manager
    mkdir -p "$work/bin"
    printf '#!/bin/sh\necho "$@" >>"%s"\n' "$work/opened.txt" >"$work/bin/xdg-open"
    chmod +x "$work/bin/xdg-open"
    export PATH=$work/bin:$PATH
}
# Waits for the desktop to be asked to open an address, which must be $1.
expect_opened() {
    await test -s "$work/opened.txt"
    [[ $(<"$work/opened.txt") == "$1" ]] || fail "the desktop was asked to open '$(<"$work/opened.txt")'"
}

program_window() { xdotool search --onlyvisible --name '^Lottopreis$' | head -n 1; }
# Asked anew on each try of await.
no_program_window() { [[ -z $(program_window) ]]; }
# The count box shows its 1 selected once the program has taken the focus;
# keys typed before then reach no control. The selection is a block of the
# highlight: Windows' blue in the Vista style, the accent colour in the
# Windows 11 style, black under Wine, which has none; the 1 alone has a few
# dark pixels.
count_selected() {
    import -window "$window" -crop 49x21+120+16 +repage -depth 8 -format %c histogram:info:- |
        awk -F'[(),:]' '($5 > 200 && $5 - $3 > 100) || $3 + $4 + $5 < 150 { n += $1 } END { exit !(n >= 60) }'
}
# Waits for the program's window, then sets $window and gives it the focus.
await_program_window() {
    await program_window
    window=$(program_window)
    xdotool windowactivate --sync "$window"
    await has_focus "$window"
    await count_selected
}
# xclip waits for the clipboard's owner for as long as it takes, and a
# program busy under Wine may never answer that request: the read is given
# up after two seconds and counts as empty, so the waits around it try again.
clipboard() { timeout 2 xclip -o -selection clipboard 2>/dev/null || true; }
# Copies what the control under the pointer holds into the clipboard.
copy_at() {
    printf '' | xclip -selection clipboard
    xdotool mousemove --window "$window" "$1" "$2" click 1 key ctrl+a ctrl+c
}
price_reads() {
    copy_at 60 314 # Edit2
    [[ $(clipboard) == "$1" ]]
}
expect_price() {
    within_ten_seconds price_reads "$1" || fail "the price box reads '$(clipboard)', not '$1'"
}
# 31 tips for six months, typed over the selected 1.
price_31_tips_for_six_months() {
    xdotool type --delay 20 31
    xdotool mousemove --window "$window" 36 248 click 1 # RadioButton8
    xdotool mousemove --window "$window" 88 284 click 1 # Button1
}
