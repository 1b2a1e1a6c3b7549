#!/usr/bin/env bash
# apt_test.sh's cases, run by it in a network and mount namespace of their
# own, with only the loopback device: the server on 127.0.0.1, the trees'
# apt as their users run it.
# Usage: apt_cases.sh WORK RELEASE NEWER_RELEASE   (apt_test.sh's folder with the trees and repositories)
set -euo pipefail
work=$1 release_dir=$2 newer_dir=$3
fail() {
    echo "FAIL: apt: $*" >&2
    exit 1
}
set -E
trap 'echo "FAIL: apt: line $LINENO of $(basename "$0") ended the test: $BASH_COMMAND" >&2' ERR
ip link set lo up
mount --make-rprivate /
timeout 900 python3 -m http.server --bind 127.0.0.1 --directory "$work/www" 8080 >"$work/server.log" 2>&1 &
for tree in "$work/bookworm" "$work/trixie"; do
    mount -t proc proc "$tree/proc"
    mount --rbind /dev "$tree/dev"
done
for _ in $(seq 100); do
    python3 -c 'import urllib.request; urllib.request.urlopen("http://127.0.0.1:8080/", timeout=1)' 2>/dev/null && break
    sleep 0.1
done

serve() { ln -sfn "$work/repos/$1" "$work/www/apt"; }
in_tree() { timeout 300 chroot "$work/$release" env DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }
# Nothing installed is no error: it says so by an empty line.
installed() { in_tree dpkg-query -W -f '${Status} ${Version}' lottopreis 2>/dev/null || true; }
# Each Debian release's package has a version of its own.
package() { echo "$1"/apt/pool/"$2"/main/*.deb; }
version_in() { dpkg-deb -f "$(package "$1" "$2")" Version; }
# The program is the one in that release's package.
same_program() {
    dpkg-deb --fsys-tarfile "$(package "$release_dir" "$1")" | tar -xOf - ./usr/bin/lottopreis |
        cmp -s - "$work/$release/usr/bin/lottopreis"
}
# Neither the last index nor a fetched package left from the case before.
fresh() {
    # The first case has nothing to purge.
    in_tree apt-get purge -y -q lottopreis >/dev/null 2>&1 || true
    rm -rf "$work/$release"/var/lib/apt/lists/*
    in_tree apt-get clean
}
# A refused repository: its case's error from apt, and nothing installed.
refused() {
    local name=$1 pattern=$2 log=$work/$release-$1.log
    serve "$name"
    fresh
    { in_tree apt-get update -q && in_tree apt-get install -y -q --no-install-recommends lottopreis; } >"$log" 2>&1 &&
        fail "$release: apt took the repository with $name"
    grep -Eq "$pattern" "$log" || { cat "$log" >&2; fail "$release: $name: not apt's error /$pattern/"; }
    [[ $(installed) != "install ok installed"* ]] || fail "$release: $name: lottopreis was installed"
}

for release in bookworm trixie; do
    version=$(version_in "$release_dir" "$release")
    newer=$(version_in "$newer_dir" "$release")
    serve good
    fresh
    in_tree apt-get update -q >"$work/$release-update.log" 2>&1 || { cat "$work/$release-update.log" >&2; fail "$release: apt-get update"; }
    in_tree apt-get install -y -q --no-install-recommends lottopreis >"$work/$release-install.log" 2>&1 ||
        { cat "$work/$release-install.log" >&2; fail "$release: apt-get install lottopreis"; }
    [[ $(installed) == "install ok installed $version" ]] || fail "$release: lottopreis $version is not installed: $(installed)"
    # That release's own package: its files as in the release's package.
    same_program "$release" || fail "$release: the installed program is not $release's package's"
    serve newer
    in_tree apt-get update -q >"$work/$release-update.log" 2>&1 || { cat "$work/$release-update.log" >&2; fail "$release: apt-get update to $newer"; }
    in_tree apt-get upgrade -y -q >"$work/$release-upgrade.log" 2>&1 || { cat "$work/$release-upgrade.log" >&2; fail "$release: apt-get upgrade"; }
    [[ $(installed) == "install ok installed $newer" ]] || fail "$release: apt-get upgrade did not take $newer: $(installed)"

    refused tampered-deb 'Hash Sum mismatch|unexpected size|Size mismatch'
    refused tampered-packages 'Hash Sum mismatch|File has unexpected size|Unable to locate package'
    grep -Eq 'Hash Sum mismatch|unexpected size' "$work/$release-tampered-packages.log" ||
        fail "$release: apt did not refuse the tampered Packages for its hash"
    refused other-key 'NO_PUBKEY|Missing key|not signed|could not be verified|couldn.t be verified'
    echo "apt on $release: installs $version, upgrades to $newer, refuses a tampered package, a tampered Packages and another key"
done

# A Debian 12 machine moved to Debian 13 keeps the Debian 12 build that the
# repository's bookworm suite gave it, until its suite is changed with the
# system's: then apt upgrade takes the Debian 13 build.
release=trixie
sources=$work/trixie/etc/apt/sources.list.d/lottopreis.sources
serve good
fresh
sed -i 's/^Suites: .*/Suites: bookworm/' "$sources"
{ in_tree apt-get update -q && in_tree apt-get install -y -q --no-install-recommends lottopreis; } >"$work/moved.log" 2>&1 ||
    { cat "$work/moved.log" >&2; fail "Debian 13: apt-get install of the Debian 12 build"; }
bookworm_version=$(version_in "$release_dir" bookworm)
trixie_version=$(version_in "$release_dir" trixie)
# Above the Debian 12 build of the same version, below the next version's.
dpkg --compare-versions "$bookworm_version" lt "$trixie_version" &&
    dpkg --compare-versions "$trixie_version" lt "$(version_in "$newer_dir" bookworm)" ||
    fail "Debian 13's $trixie_version does not sort between $bookworm_version and the next version's Debian 12 build"
[[ $(installed) == "install ok installed $bookworm_version" ]] || fail "Debian 13: the Debian 12 build is not installed: $(installed)"
sed -i 's/^Suites: .*/Suites: trixie/' "$sources"
{ in_tree apt-get update -q && in_tree apt-get upgrade -y -q; } >"$work/moved.log" 2>&1 ||
    { cat "$work/moved.log" >&2; fail "Debian 13: apt-get upgrade after the suite's change"; }
[[ $(installed) == "install ok installed $trixie_version" ]] ||
    fail "Debian 13: apt-get upgrade kept $(installed), not the Debian 13 build $trixie_version"
same_program trixie || fail "Debian 13: the program after the upgrade is not the Debian 13 package's"
echo "apt from Debian 12 to 13: the Debian 12 build ($bookworm_version) replaced by the Debian 13 build ($trixie_version)"
