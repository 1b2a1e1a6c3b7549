#!/usr/bin/env bash
# Runs the real program in GNOME's dark theme (Adwaita:dark through Qt's GTK
# platform theme) on a virtual X11 display, photographs its window and
# measures, on the picture, the contrast of the link and of two captions
# against the background they are drawn on: each must read at 4.5 : 1.
# Usage: dark_theme_test.sh PROGRAM [SCREENSHOT.png]
set -euo pipefail
program=$1
screenshot=${2:-}

source "$(dirname "$0")/../../tools/virtual-display.sh"

GTK_THEME=Adwaita:dark QT_QPA_PLATFORMTHEME=gtk3 LC_ALL=de_DE.UTF-8 "$program" >"$work/program.log" 2>&1 &
pids+=($!)
await xdotool search --onlyvisible --name '^Lottopreis$'
window=$(xdotool search --onlyvisible --name '^Lottopreis$' | head -n 1)

# Prints, for a region of the window (WIDTHxHEIGHT+LEFT+TOP), the luminance
# of its most frequent colour, the background, and the contrast to the
# colour that stands out most from it in at least three pixels.
measure() {
    convert "$work/window.png" -crop "$1" +repage -format %c histogram:info:- | awk '
        function linear(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
        {
            split(substr($2, 2, length($2) - 2), rgb, ",")
            n++; count[n] = $1 + 0
            lum[n] = 0.2126 * linear(rgb[1]) + 0.7152 * linear(rgb[2]) + 0.0722 * linear(rgb[3])
            if (count[n] > count[back]) back = n
        }
        END {
            best = 1
            for (i = 1; i <= n; i++) {
                if (count[i] < 3) continue
                hi = lum[i] > lum[back] ? lum[i] : lum[back]; lo = lum[i] > lum[back] ? lum[back] : lum[i]
                if ((hi + 0.05) / (lo + 0.05) > best) best = (hi + 0.05) / (lo + 0.05)
            }
            printf "%.3f %.2f\n", lum[back], best
        }'
}

# The window is drawn once the link stands out from its frame.
regions=("Label11 38x13+184+296" "Label10 47x11+183+284" "Label1 100x13+8+16")
for _ in $(seq 100); do
    import -window "$window" "$work/window.png" 2>/dev/null || true
    [[ -s $work/window.png ]] && read -r _ ratio < <(measure 38x13+184+296) && [[ ${ratio%.*} -gt 1 ]] && break
    sleep 0.1
done
[[ -n $screenshot ]] && cp "$work/window.png" "$screenshot"
for region in "${regions[@]}"; do
    read -r name crop <<<"$region"
    read -r background ratio < <(measure "$crop")
    awk -v b="$background" 'BEGIN { exit !(b < 0.1) }' || fail "$name: the background is not dark (luminance $background)"
    awk -v r="$ratio" 'BEGIN { exit !(r >= 4.5) }' || fail "$name reads at $ratio : 1 only"
    echo "$name: $ratio : 1"
done
echo "dark theme test passed"
