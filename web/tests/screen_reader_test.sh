#!/usr/bin/env bash
# Uses the web page in a browser with the Orca screen reader, keyboard only,
# as a blind user would: Orca and speech-dispatcher with espeak-ng on a
# virtual X11 desktop with a window manager and a session bus of its own,
# the browser (Chromium, Firefox ESR or WebKitGTK's MiniBrowser) in German
# with its accessibility on. Real keys go in through xdotool; what Orca says
# is read from its debug log, step by step.
# Usage: screen_reader_test.sh chromium|firefox|webkit SITE_FOLDER
set -euo pipefail
engine=$1
site=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/page_browser.sh"
browser=$(browser_programs "$engine") || { echo "FAIL: no engine '$engine'" >&2; exit 1; }

for tool in dbus-run-session dbus-update-activation-environment orca speech-dispatcher \
    /usr/lib/speech-dispatcher-modules/sd_espeak-ng /usr/libexec/at-spi-bus-launcher script flock pgrep Xvfb openbox \
    wmctrl xdotool "$browser" python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing" >&2; exit 1; }
done
[[ -f $site/index.html ]] || { echo "FAIL: no page in $site" >&2; exit 1; }

# The session bus lives as long as the test.
if [[ -z ${LOTTOPREIS_SESSION_BUS:-} ]]; then
    LOTTOPREIS_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

source "$here/../../tools/virtual-display.sh"
source "$here/../../tools/screen-reader.sh"

start_window_manager
# The utterances so far, without a full stop at the end: Orca 48 ends the
# same utterance with one in one run and without in another.
speech() { orca_speech | sed 's/\.$//'; }
# A browser's own output is long and mostly about the system bus it lacks:
# a failure shows its end only.
fail() {
    echo "FAIL: $*" >&2
    speech | sed 's/^/orca: /' >&2
    grep -v 'dbus' "$work/browser.log" | tail -n 20 | sed "s/^/$engine: /" >&2
    exit 1
}
start_orca "Bildschirmleser an"

# Each step begins once Orca has settled, acts, and waits until Orca has said
# the step's last words and settled again. starts[k] is the number of
# utterances before step k, names[k] its name.
names=()
starts=()
step() {
    local name=$1 last=$2
    shift 2
    [[ $name == start ]] || await orca_settled
    names+=("$name")
    starts+=("$(speech | wc -l)")
    "$@"
    await heard "${starts[-1]}" "$last"
    await orca_settled
}
python3 "$here/../serve.py" "$site" >"$work/address" 2>"$work/serve.log" &
pids+=($!)
await test -s "$work/address"
address=$(head -n 1 "$work/address")

captions=("1 Woche (1 Ziehung)" "2 Wochen (2 Ziehungen)" "4 Wochen (4 Ziehungen)" "2 Monate (9 Ziehungen)"
    "3 Monate (14 Ziehungen)" "4 Monate (19 Ziehungen)" "5 Monate (23 Ziehungen)" "6 Monate (28 Ziehungen)")
release=$(orca --version 2>/dev/null | grep -oE '[0-9]+' | head -n 1)
# What differs by Orca's release and the engine, as measured; docs/web.md
# has the table, and says whose it is where something is not told.
# Orca 43 calls a button "Druckknopf", 48 "Knopf"; 43 says an option's
# caption and its state apart, 48 in one.
if ((release < 48)); then button=Druckknopf; else button=Knopf; fi
option() {
    if ((release < 48)); then printf '%s\n' "$1" "$2 Radioknopf"; else echo "$1 $2 Radioknopf"; fi
}
# Orca 43 has no web mode for WebKitGTK's own AT-SPI (it came after it):
# the keys reach the page as they would in the window, so Down checks the
# next option, and the count's value is not read as it takes the focus.
# Everywhere else Orca leaves focus mode for browse mode on an option: Down
# moves its caret and the focus to the next option, unchecked, and Space
# checks it.
if [[ $engine-$release == webkit-43 ]]; then
    down_state="ausgewählt"
    space_on_option=Leerzeichen
    count() { echo "Anzahl der Tipps: Eingabefeld ausgewählt"; }
else
    down_state="nicht ausgewählt"
    space_on_option=ausgewählt
    count() { echo "Anzahl der Tipps: Eingabefeld $1 ausgewählt"; }
fi
# What Orca may tell as the page opens, one a line. Orca 43 makes its
# WebKitGTK script on the first event from the page, the count's focus, and
# the order it then handles the events in varies: mostly it reads the count
# without its value, now and then (one run in twenty) with it; and where it
# handles the count's caret and selection events first (its log:
# text-caret-moved dequeued before state-changed:focused), the selection
# alone, "1" "ausgewählt", and nothing for the focus, which it already has.
opened=$(count 1)
[[ $engine-$release != webkit-43 ]] || opened+=$'\nAnzahl der Tipps: Eingabefeld 1 ausgewählt\nausgewählt'
# The price after the button: through ariaNotify, which Orca 43 does not
# hear from Firefox (an AT-SPI announcement, newer than Orca 43), or through
# the page's status region where there is none (WebKit), whose new text
# WebKitGTK reports with no event Orca reads.
price_told=true
[[ $engine != webkit && $engine-$release != firefox-43 ]] || price_told=false
# The error box's message: Chromium has Orca tell it as the alert comes;
# Firefox gives it with the box's title as the focus lands on OK (Orca 48);
# WebKitGTK reports the focus on OK before the box is in its tree, and Orca
# hears OK alone, as does Orca 43 from Firefox.
message_told=true
[[ $engine != webkit && $engine-$release != firefox-43 ]] || message_told=false
# As the box opens, the page behind it leaves Firefox's tree, the button with
# it, and Orca 43 races that against the focus on OK: in about one run of
# thirty it handles the removal first, finds OK itself and makes it its
# focus without a word; in about one of thirty-five it handles the focus
# only once the button is gone, and reads OK's ancestors from the document
# down, "Lottopreis Dialog" and the message in one utterance before "OK".
# The user who hears nothing after Space asks Orca where the focus is
# ("where am I", the keypad's Enter), and so does the test; the message it
# takes once, with the box's title.
box_races_the_tree=false
[[ $engine-$release != firefox-43 ]] || box_races_the_tree=true
# As the box closes, Orca 43 does not tell Chromium's button; Firefox's it
# does, but in about one run of ten it handles the box's going before the
# focus on the button (its log: "Removed child is ancestor of locusOfFocus",
# the button made its focus without a word, the focus event then ignored).
# The next box opened by Space on the button shows that the focus is there.
button_after_box=true
[[ $engine-$release != chromium-43 && $engine-$release != firefox-43 ]] || button_after_box=false
# Firefox answers Orca's first ask for an option's place on the screen with
# none, and in most runs (19 of 20 measured) Orca 43's first Down then reads
# the first option again and stays, "1 Woche (1 Ziehung)" "ausgewählt"; from
# there each Down moves on. The user who hears the same option again presses
# Down again, and so does the test.
first_down_may_stay=false
[[ $engine-$release != firefox-43 ]] || first_down_may_stay=true
stayed=false
# The step each option was reached in.
moved_to=()

# A step that ends with Orca telling nothing but the key ends once it has
# echoed the key and settled.
step start "$opened" start_browser "$engine" "$address"
step "type 31" "1" typed 31
step "Tab into the options" "$(option "${captions[0]}" ausgewählt | tail -n 1)" keys Tab
for k in 2 3 4 5 6 7 8; do
    last=$(option "${captions[k - 1]}" "$down_state" | tail -n 1)
    if $first_down_may_stay && ((k == 2)); then
        step "Down to option 2" "$last"$'\n'"ausgewählt" keys Down
        moved_to[2]="Down to option 2"
        if ! heard "${starts[-1]}" "$last"; then
            stayed=true
            moved_to[2]="Down again to option 2"
            step "${moved_to[2]}" "$last" keys Down
        fi
    else
        moved_to[k]="Down to option $k"
        step "${moved_to[k]}" "$last" keys Down
    fi
done
step "Space on option 8" "$space_on_option" keys space
step "Tab to the button" "Preis errechnen $button" keys Tab
if $price_told; then
    step Space "2125,30 Olva" keys space
else
    step Space "Leerzeichen" keys space
fi
step "Tab to the price" "Preis in Olva Eingabefeld 2125,30 ausgewählt" keys Tab
# What is typed there is echoed, and nothing more is told.
step "type 5 into the price" "5" typed 5
step "Shift+Tab back to the button" "Preis errechnen $button" keys shift+Tab
step "Shift+Tab back into the options" "$(option "${captions[7]}" ausgewählt | tail -n 1)" keys shift+Tab
step "Shift+Tab back to the count" "$(count 31)" keys shift+Tab
step "type abc" "c" typed abc
step "Tab, Tab to the button" "Preis errechnen $button" keys Tab Tab
# The keys that close the error box, and how Orca echoes them. In Chromium
# Orca reads the box once more as the alert comes into the page and puts its
# browse mode's caret on the title, which moves the focus from OK to the
# page; the box takes it back, and Orca tells OK again.
closes=(Escape Return space)
echoes=(Escape Enter Leerzeichen)
# The step in which OK was told, each box.
told_ok=()
for k in "${!closes[@]}"; do
    told_ok[k]="Space for error box $k"
    if $box_races_the_tree; then
        step "${told_ok[k]}" Leerzeichen keys space
        if ! heard "${starts[-1]}" "OK $button"; then
            told_ok[k]="where am I in error box $k"
            step "${told_ok[k]}" "OK $button" keys KP_Enter
        fi
    else
        step "${told_ok[k]}" "OK $button" keys space
    fi
    if $button_after_box; then
        step "${closes[k]} closes error box $k" "Preis errechnen $button" keys "${closes[k]}"
    else
        step "${closes[k]} closes error box $k" "${echoes[k]}" keys "${closes[k]}"
    fi
done

stop_orca

# The window once, by the page's title; where Orca finds it before the
# browser has read the title (seen on 2 busy cores), by the page's address,
# the browser's name or by no name. MiniBrowser's window has its own name
# before the page is there, and Orca 43 tells the page's title as its new
# name, alone; but where MiniBrowser's window is active before Orca 43 has
# heard of MiniBrowser (one run in thirty-six), the activation never reaches
# it, and it names no window (its log: no window:activate, the title's change
# "for frame other than the active window"). The count by its label, with
# its value selected.
n=$(said start | grep -vxF "WebKitGTK MiniBrowser Rahmen" | grep -cE "Rahmen$|^Lottopreis$" || true)
((n == 1)) || [[ $n == 0 && $engine-$release == webkit-43 ]] ||
    fail "start: Orca named the window $n times; it said: $(said start | paste -sd'|')"
if [[ $engine-$release == webkit-43 ]]; then
    n=$(said start | grep -cxF -- "$(grep -v '^ausgewählt$' <<<"$opened")" || true)
    ((n == 1)) || [[ $n == 0 && $(said start | tail -n 2 | paste -sd'|') == "1|ausgewählt" ]] ||
        fail "start: Orca told the count $n times, and not its selection alone; it said: $(said start | paste -sd'|')"
else
    expect start 1 "$(count 1)"
fi
expect "type 31" 1 "3"
expect "type 31" 1 "1"
# The group's name once, as the focus enters it, and not with every option;
# each Down reaches the next option.
expect "Tab into the options" 1 "Gültigkeitsdauer Panel"
expect_once "Tab into the options" "Gültigkeitsdauer"
while read -r words; do expect "Tab into the options" 1 "$words"; done < <(option "${captions[0]}" ausgewählt)
if $stayed; then
    expect "Down to option 2" 1 "${captions[0]}"
    expect "Down to option 2" 1 ausgewählt
fi
for k in 2 3 4 5 6 7 8; do
    while read -r words; do
        expect "${moved_to[k]}" 1 "$words"
    done < <(option "${captions[k - 1]}" "$down_state")
    expect_none "${moved_to[k]}" "Gültigkeitsdauer|${captions[k - 2]//[()]/.}"
done
expect "Tab to the button" 1 "Preis errechnen $button"
# The price is told once as it appears, with the page's decimal separator,
# and the focus stays on the button; the price of the eighth option.
if $price_told; then
    expect Space 1 "2125,30 Olva"
else
    expect_none Space "Olva"
fi
expect_none Space "Knopf"
expect "Tab to the price" 1 "Preis in Olva Eingabefeld 2125,30 ausgewählt"
expect_none "type 5 into the price" "Olva"
expect_once "Shift+Tab back into the options" "Gültigkeitsdauer"
expect "Shift+Tab back to the count" 1 "$(count 31)"
# Each time the error box opens: its title and message, the focus on OK
# (Orca 43 reads Chromium's box three times: as an alert, as the focus lands
# and by its heading); no price is told. Closed by Escape, Enter or OK, it
# gives the focus back to the button, and the price box's text is not told
# again.
for k in "${!closes[@]}"; do
    said "${told_ok[k]}" | grep -xF "OK $button" >/dev/null ||
        fail "${told_ok[k]}: Orca did not tell OK; it said: $(said "${told_ok[k]}" | paste -sd'|')"
    if $message_told; then
        said "Space for error box $k" | grep -E "^(Alarm )?Lottopreis" >/dev/null ||
            fail "Space for error box $k: Orca did not read the box's title; it said: $(said "Space for error box $k" | paste -sd'|')"
        said "Space for error box $k" | grep -E "(^| )'abc' is not a valid floating point value$" >/dev/null ||
            fail "Space for error box $k: Orca did not read the message; it said: $(said "Space for error box $k" | paste -sd'|')"
    elif $box_races_the_tree; then
        # Once at most, and only with the box's title.
        n=$(said "Space for error box $k" | grep -cxF "Lottopreis Dialog 'abc' is not a valid floating point value" || true)
        m=$(said "Space for error box $k" | grep -c "valid" || true)
        ((n <= 1 && m == n)) ||
            fail "Space for error box $k: Orca told the message otherwise than once with the box's title; it said: $(said "Space for error box $k" | paste -sd'|')"
    else
        expect_none "Space for error box $k" "valid"
    fi
    expect_none "Space for error box $k" "Olva"
    if $button_after_box; then expect "${closes[k]} closes error box $k" 1 "Preis errechnen $button"; fi
    expect_none "${closes[k]} closes error box $k" "Olva|^5$"
done

for k in "${!names[@]}"; do
    echo "${names[k]}: $(said "${names[k]}" | paste -sd'|')"
done
echo "Orca $release with $engine: screen reader test passed"
