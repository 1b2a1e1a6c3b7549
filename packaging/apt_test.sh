#!/usr/bin/env bash
# The release's apt repository as users meet it: in a fresh Debian 12 and a
# fresh Debian 13 tree (mmdebstrap, the package's dependencies already in),
# the repository added with signed-by and served from http://127.0.0.1 in a
# network of the test's own; apt-get install takes that release's package, a
# newer release's is taken by apt-get upgrade, the Debian 12 build on a
# machine moved to Debian 13 is replaced by the Debian 13 build once the
# repository's suite is changed with it, and a tampered package, a
# tampered Packages file and a Release signed by another key are refused
# with apt's error, nothing installed. apt keeps the last good index and the
# packages it fetched: each case starts with neither.
# Usage: apt_test.sh RELEASE NEWER_RELEASE OTHER_GNUPGHOME   (as root)
set -euo pipefail
source "$(dirname "$0")/../tools/lib/common.sh"
release_dir=$(realpath "$1")
newer_dir=$(realpath "$2")
other_gnupghome=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: apt: $*" >&2
    exit 1
}
# A command that fails where nothing checks it ends the test: it says which.
set -E
trap 'echo "FAIL: apt: line $LINENO of $(basename "$0") ended the test: $BASH_COMMAND" >&2' ERR
archive=$(debian_archive)
[[ -n $archive ]] || fail "apt's lists name no Debian archive"

# The repositories the server offers, one folder each; www/apt is the one served.
mkdir -p "$work/www" "$work/repos"
cp -a "$release_dir/apt" "$work/repos/good"
cp -a "$newer_dir/apt" "$work/repos/newer"
cp -a "$release_dir/apt" "$work/repos/tampered-deb"
for deb in "$work"/repos/tampered-deb/pool/*/main/*.deb; do printf x >>"$deb"; done
cp -a "$release_dir/apt" "$work/repos/tampered-packages"
for packages in "$work"/repos/tampered-packages/dists/*/main/binary-amd64/Packages; do
    sed -i 's/^Description: .*/Description: Not what was signed/' "$packages"
    gzip -9n -c "$packages" >"$packages.gz"
done
cp -a "$release_dir/apt" "$work/repos/other-key"
for dist in "$work"/repos/other-key/dists/*; do
    rm "$dist/InRelease" "$dist/Release.gpg"
    GNUPGHOME=$other_gnupghome gpg --batch --quiet --clearsign -o "$dist/InRelease" "$dist/Release"
    GNUPGHOME=$other_gnupghome gpg --batch --quiet --detach-sign -o "$dist/Release.gpg" "$dist/Release"
done

make_tree() {
    local release=$1 tree=$work/$1 depends
    depends=$(dpkg-deb -f "$(echo "$release_dir/apt/pool/$release/main/"*.deb)" Depends |
        sed 's/ *([^)]*)//g; s/ *|[^,]*//g; s/, */,/g')
    timeout 600 mmdebstrap --variant=apt --include="$depends" "$release" "$tree" "deb $archive $release main" \
        >"$work/mmdebstrap-$release.log" 2>&1 || { tail -n 20 "$work/mmdebstrap-$release.log" >&2; fail "mmdebstrap $release"; }
    rm -f "$tree/etc/apt/sources.list" "$tree"/etc/apt/sources.list.d/*
    mkdir -p "$tree/usr/share/keyrings"
    cp "$release_dir/lottopreis-archive-keyring.gpg" "$tree/usr/share/keyrings/"
    # The lines docs/publishing.md gives users.
    cat >"$tree/etc/apt/sources.list.d/lottopreis.sources" <<EOF
Types: deb
URIs: http://127.0.0.1:8080/apt
Suites: $release
Components: main
Signed-By: /usr/share/keyrings/lottopreis-archive-keyring.gpg
EOF
}
make_tree bookworm &
bookworm_tree=$!
make_tree trixie
wait "$bookworm_tree"

# In a network of its own, with only the loopback device: the server on
# 127.0.0.1, the trees' apt as their users run it.
unshare --net --mount --fork bash "$(dirname "$0")/apt_cases.sh" "$work" "$release_dir" "$newer_dir"
