# Sourced by the page's tests that read it over AT-SPI (screen_reader_test.sh,
# atspi_tree_test.sh): browser_programs ENGINE names the engine's browser, and
# once they have tools/virtual-display.sh's display and their own session
# bus, start_browser ENGINE ADDRESS opens the page in Chromium,
# Firefox ESR or WebKitGTK's MiniBrowser on the display, in German, with its
# accessibility on, a fresh profile, and no host reachable but 127.0.0.1. Its
# output goes to $work/browser.log.
# shellcheck disable=SC2154 # work is the sourcing test's scratch folder

browser_programs() {
    case $1 in
    chromium) echo chromium ;;
    firefox) echo firefox-esr ;;
    webkit) echo /usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser ;;
    *) return 1 ;;
    esac
}

start_browser() {
    local engine=$1 address=$2 profile=$work/profile
    mkdir -p "$profile"
    case $engine in
    chromium)
        # Not headless, which tells AT-SPI nothing; the page takes its decimal
        # separator from the browser's first language, which is the
        # profile's, not the locale's, where Chromium has no German of its
        # own (chromium-l10n). --test-type keeps out the bar that warns of
        # the resolver flag, which would be a stop for Tab. As an app the
        # window is the page alone, and the focus lands in it.
        # ACCESSIBILITY_ENABLED has it join AT-SPI with no screen reader
        # running, as the tree's test reads it without one.
        mkdir -p "$profile/Default"
        echo '{"intl": {"accept_languages": "de-DE,de"}}' >"$profile/Default/Preferences"
        ACCESSIBILITY_ENABLED=1 chromium --no-sandbox --test-type --no-first-run --no-default-browser-check --user-data-dir="$profile" \
            --lang=de-DE --force-renderer-accessibility --password-store=basic --disable-gpu \
            --disable-background-networking --disable-component-update --disable-sync \
            --host-resolver-rules="MAP * ~NOTFOUND, EXCLUDE 127.0.0.1" \
            --window-position=0,0 --window-size=1000,740 --app="$address" >"$work/browser.log" 2>&1 &
        ;;
    firefox)
        # Kiosk mode shows the page alone, as Chromium's app window. Every
        # host but 127.0.0.1 goes to a proxy that is not there, so that
        # Firefox's own services reach nothing. GNOME_ACCESSIBILITY turns its
        # accessibility on whether or not it has asked the bus yet.
        cat >"$profile/user.js" <<'PREFS'
user_pref("intl.accept_languages", "de-DE,de");
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.disabledForTesting", true);
user_pref("network.proxy.type", 1);
user_pref("network.proxy.http", "127.0.0.1");
user_pref("network.proxy.http_port", 9);
user_pref("network.proxy.ssl", "127.0.0.1");
user_pref("network.proxy.ssl_port", 9);
user_pref("network.proxy.no_proxies_on", "127.0.0.1");
PREFS
        GNOME_ACCESSIBILITY=1 MOZ_CRASHREPORTER_DISABLE=1 firefox-esr --no-remote --profile "$profile" \
            --kiosk "$address" >"$work/browser.log" 2>&1 &
        ;;
    webkit)
        # WebKitGTK's language is the locale's (LANG); every host but
        # 127.0.0.1 goes to a proxy that is not there.
        "$(browser_programs webkit)" --proxy=http://127.0.0.1:9 --ignore-host=127.0.0.1 "$address" \
            >"$work/browser.log" 2>&1 &
        ;;
    esac
    pids+=($!)
}
