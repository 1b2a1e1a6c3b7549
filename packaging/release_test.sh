#!/usr/bin/env bash
# Makes releases with tools/release from a clone of this commit and the
# packages tools/test built, with a throwaway CA, code-signing certificates,
# a PKCS#11 token (SoftHSM) and OpenPGP keys made here and gone after: every
# signed Windows file verifies against the CA (the unsigned program does
# not), the signature is the program's only change, the installer and the
# MSI hold the signed program, the same commit gives the same release twice;
# SHA256SUMS and its signature are accepted and a changed file is not; each
# bad input ends with one line, exit status 1 and no release folder;
# winget_test.sh checks winget's manifests; the installer and MSI tests run
# under Wine on signed packages; and apt_test.sh takes the repository in
# fresh Debian 12 and 13 trees.
# Usage: release_test.sh   (as root, after tools/test's builds)
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
source "$source/tools/lib/common.sh"
host=$host_release
other=$(other_release) || exit 1
version=$(sed -n 's/^project(lottopreis VERSION \([0-9][0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")
newer=${version%.*}.$((${version##*.} + 1))
work=$(mktemp -d)
jobs=()
cleanup() {
    for job in "${jobs[@]}"; do kill "$job" 2>/dev/null || true; done
    for home in "$work"/gnupg-*; do [[ ! -d $home ]] || GNUPGHOME=$home gpgconf --kill gpg-agent 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: release: $*" >&2
    exit 1
}
# A command that fails where nothing checks it ends the test: it says which.
set -E
trap 'echo "FAIL: release: line $LINENO of $(basename "$0") ended the test: $BASH_COMMAND" >&2' ERR
# The tools' own words go to a log, shown when a step fails.
quietly() { # WHAT COMMAND...
    "${@:2}" >"$work/step.log" 2>&1 || { cat "$work/step.log" >&2; fail "$1"; }
}

# --- Throwaway keys: a CA, a code-signing certificate (PKCS#12 and on a
# SoftHSM token), an expired one and one for servers; OpenPGP keys: the
# release's (with a passphrase), another, and one that can only certify.
keys=$work/keys
mkdir -m 700 "$keys"
# The certificates come from a CA of openssl ca's own, which sets each one's
# dates as given: OpenSSL 3.5 (Debian 13) refuses the negative -days that
# made the expired one with 3.0 (Debian 12).
mkdir "$keys/issued"
touch "$keys/index.txt"
echo 1000 >"$keys/serial"
cat >"$keys/x509.cnf" <<EOF
[req]
distinguished_name = dn
prompt = no
[dn]
CN = Lottopreis Test CA
[ca]
default_ca = issuer
[issuer]
database = $keys/index.txt
new_certs_dir = $keys/issued
serial = $keys/serial
certificate = $keys/ca.pem
private_key = $keys/ca.key
default_md = sha256
policy = any_name
unique_subject = no
[any_name]
commonName = supplied
[ca_certificate]
basicConstraints = critical,CA:true
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[code]
basicConstraints = critical,CA:false
keyUsage = critical,digitalSignature
extendedKeyUsage = codeSigning
authorityKeyIdentifier = keyid
[server]
basicConstraints = critical,CA:false
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
EOF
quietly "making the test CA" openssl req -x509 -newkey rsa:3072 -nodes -keyout "$keys/ca.key" -out "$keys/ca.pem" \
    -days 2 -config "$keys/x509.cnf" -extensions ca_certificate
quietly "making the code-signing key" openssl req -newkey rsa:3072 -nodes -keyout "$keys/code.key" \
    -out "$keys/code.csr" -subj /CN=Valdrop
utc_time() { date -u -d "$1" +%y%m%d%H%M%SZ; }
certificate() { # NAME EXTENSIONS FROM UNTIL (as date -d takes them)
    quietly "making the certificate $1" openssl ca -batch -notext -config "$keys/x509.cnf" \
        -in "$keys/code.csr" -extensions "$2" -startdate "$(utc_time "$3")" -enddate "$(utc_time "$4")" \
        -out "$keys/$1.pem"
    cat "$keys/$1.pem" "$keys/ca.pem" >"$keys/$1-chain.pem"
    quietly "packing the certificate $1 as PKCS#12" openssl pkcs12 -export -inkey "$keys/code.key" \
        -in "$keys/$1.pem" -certfile "$keys/ca.pem" -passout "file:$keys/password" -out "$keys/$1.p12"
}
printf 'Passwort der Probe\n' >"$keys/password"
printf 'nicht das Passwort\n' >"$keys/wrong-password"
certificate code code now "2 days"
certificate expired code "3 days ago" "1 day ago"
certificate server server now "2 days"
# The token: SoftHSM's, in a folder of the test's own; its PIN in a file.
export SOFTHSM2_CONF=$keys/softhsm2.conf
mkdir "$keys/tokens"
printf 'directories.tokendir = %s\nobjectstore.backend = file\n' "$keys/tokens" >"$SOFTHSM2_CONF"
printf '246810\n' >"$keys/pin"
printf '135790\n' >"$keys/wrong-pin"
# softhsm2-util takes the PINs only on its command line: the throwaway token's.
softhsm2-util --init-token --free --label release --so-pin 97531086 --pin 246810 >/dev/null
openssl pkcs8 -topk8 -nocrypt -in "$keys/code.key" -out "$keys/code.p8"
softhsm2-util --import "$keys/code.p8" --token release --label code --id 01 --pin 246810 >/dev/null
printf 'Passphrase der Probe\n' >"$keys/passphrase"
openpgp_key() { # NAME USAGE [PASSPHRASE-OPTIONS]
    local home=$work/gnupg-$1
    mkdir -m 700 "$home"
    quietly "making the OpenPGP key $1" env GNUPGHOME="$home" gpg --batch --quiet --pinentry-mode loopback "${@:3}" \
        --quick-gen-key "Lottopreis $1 <$1@example.invalid>" ed25519 "$2" never
    GNUPGHOME=$home gpg --batch --pinentry-mode loopback "${@:3}" --armor --export-secret-keys >"$keys/$1.asc"
}
openpgp_key release sign --passphrase-file "$keys/passphrase"
openpgp_key other sign --passphrase ''
openpgp_key certify-only cert --passphrase ''

# --- A clone of this commit with the packages tools/test built.
clone=$work/clone
git clone -q "$source" "$clone"
mkdir -p "$clone/build/release" "$clone/build/release-$other" "$clone/build/windows"
cp "$source"/build/release/lottopreis_"$version"-1~deb*_amd64.deb "$source/build/release/lottopreis-$version-1.x86_64.rpm" \
    "$clone/build/release/"
cp "$source"/build/release-"$other"/lottopreis_"$version"-1~deb*_amd64.deb "$clone/build/release-$other/"
cp "$source"/build/windows/Lottopreis-"$version"-win64.{exe,zip,msi} "$clone/build/windows/"
mkdir -p "$clone/build/web"
cp "$source/build/web/Lottopreis-$version-web.zip" "$clone/build/web/"
openpgp=(LOTTOPREIS_OPENPGP_KEY="$keys/release.asc" LOTTOPREIS_OPENPGP_PASSWORD_FILE="$keys/passphrase")
pkcs12=(LOTTOPREIS_SIGN_PKCS12="$keys/code.p12" LOTTOPREIS_SIGN_PASSWORD_FILE="$keys/password")
pkcs11=(LOTTOPREIS_SIGN_PKCS11_MODULE=/usr/lib/softhsm/libsofthsm2.so
    LOTTOPREIS_SIGN_PKCS11_KEY="pkcs11:token=release;object=code;type=private"
    LOTTOPREIS_SIGN_CERTIFICATE="$keys/code-chain.pem" LOTTOPREIS_SIGN_PASSWORD_FILE="$keys/pin")
# Only what each run names: none of the caller's own keys.
unset_keys=()
for variable in LOTTOPREIS_OPENPGP_KEY LOTTOPREIS_OPENPGP_PASSWORD_FILE LOTTOPREIS_SIGN_PKCS12 LOTTOPREIS_SIGN_PASSWORD_FILE \
    LOTTOPREIS_SIGN_PKCS11_MODULE LOTTOPREIS_SIGN_PKCS11_KEY LOTTOPREIS_SIGN_CERTIFICATE LOTTOPREIS_SIGN_TIMESTAMP_URL; do
    unset_keys+=(-u "$variable")
done
release() { (cd "$clone" && timeout 900 env "${unset_keys[@]}" "$@" tools/release); }

# --- Bad input: one line, exit status 1, no release folder. Each case:
# what it is|the line's words|the environment.
cases=(
    "wrong certificate password|password.*wrong|${pkcs12[0]} LOTTOPREIS_SIGN_PASSWORD_FILE=$keys/wrong-password"
    "expired certificate|has expired|LOTTOPREIS_SIGN_PKCS12=$keys/expired.p12 ${pkcs12[1]}"
    "certificate for servers|not for code signing|LOTTOPREIS_SIGN_PKCS12=$keys/server.p12 ${pkcs12[1]}"
    "wrong PIN|trial signature failed|${pkcs11[*]::3} LOTTOPREIS_SIGN_PASSWORD_FILE=$keys/wrong-pin"
    "OpenPGP key that cannot sign|cannot sign|LOTTOPREIS_OPENPGP_KEY=$keys/certify-only.asc"
    "wrong OpenPGP passphrase|passphrase is wrong|LOTTOPREIS_OPENPGP_KEY=$keys/release.asc LOTTOPREIS_OPENPGP_PASSWORD_FILE=$keys/wrong-password"
    "no OpenPGP key|LOTTOPREIS_OPENPGP_KEY names no file|"
    "missing build|release-$other/lottopreis_${version}-1~deb[0-9]+_amd64.deb is missing|MISSING ${openpgp[*]}"
    "download folder that is no web address|LOTTOPREIS_DOWNLOAD_URL is .* no http|LOTTOPREIS_DOWNLOAD_URL=ftp://downloads.example.org/"
)
for case in "${cases[@]}"; do
    IFS='|' read -r what words environment <<<"$case"
    read -ra variables <<<"$environment"
    # The OpenPGP key is the release's unless the case names one.
    [[ $environment == *LOTTOPREIS_OPENPGP_KEY=* || $what == "no OpenPGP key" ]] || variables+=("${openpgp[@]}")
    if [[ ${variables[0]:-} == MISSING ]]; then
        variables=("${variables[@]:1}")
        mv "$clone/build/release-$other" "$work/moved"
    fi
    status=0
    release "${variables[@]}" >"$work/out.txt" 2>"$work/err.txt" || status=$?
    [[ ! -d $work/moved ]] || mv "$work/moved" "$clone/build/release-$other"
    ((status == 1)) || fail "$what: exit status $status, not 1"
    (($(wc -l <"$work/err.txt") == 1)) || { cat "$work/err.txt" >&2; fail "$what: not one line"; }
    grep -Eq "^Failed: .*$words" "$work/err.txt" || fail "$what: '$(<"$work/err.txt")' does not say /$words/"
    [[ -z $(find "$clone/build" -maxdepth 1 -name "*release-$version*") ]] || fail "$what: a release folder was left"
    ! grep -rqF -e "$(head -n 1 "$keys/password")" -e "$(head -n 1 "$keys/passphrase")" -e 246810 "$work/out.txt" "$work/err.txt" ||
        fail "$what: a password is in the output"
done
echo "release: bad input refused, each with one line: ${#cases[@]} cases"

# --- The newer release for apt's upgrade (unsigned Windows files will do):
# the same packages as version $newer, from a commit of its own.
newer_clone=$work/newer
git clone -q "$clone" "$newer_clone"
sed -i "s/^project(lottopreis VERSION $version /project(lottopreis VERSION $newer /" "$newer_clone/CMakeLists.txt"
git -C "$newer_clone" -c user.name=Test -c user.email=test@example.invalid commit -qam "Version $newer"
for deb in "$clone"/build/{release,release-$other}/lottopreis_"$version"-*_amd64.deb; do
    revision=${deb##*/lottopreis_"$version"-}
    revision=${revision%_amd64.deb}
    folder=$newer_clone/${deb#"$clone"/}
    folder=${folder%/*}
    mkdir -p "$folder"
    dpkg-deb -R "$deb" "$work/deb"
    sed -i "s/^Version: .*/Version: $newer-$revision/" "$work/deb/DEBIAN/control"
    dpkg-deb -b --root-owner-group "$work/deb" "$folder/lottopreis_${newer}-${revision}_amd64.deb" >/dev/null
    rm -rf "$work/deb"
done
cp "$clone/build/release/lottopreis-$version-1.x86_64.rpm" "$newer_clone/build/release/lottopreis-$newer-1.x86_64.rpm"
mkdir -p "$newer_clone/build/windows"
for type in exe zip msi; do
    cp "$clone/build/windows/Lottopreis-$version-win64.$type" "$newer_clone/build/windows/Lottopreis-$newer-win64.$type"
done
mkdir -p "$newer_clone/build/web"
cp "$clone/build/web/Lottopreis-$version-web.zip" "$newer_clone/build/web/Lottopreis-$newer-web.zip"
(cd "$newer_clone" && env "${unset_keys[@]}" "${openpgp[@]}" tools/release >"$work/newer.txt")

# --- Signed with the PKCS#12 file, twice: the same release.
download=LOTTOPREIS_DOWNLOAD_URL=https://downloads.example.org/lottopreis/$version/
release "${openpgp[@]}" "${pkcs12[@]}" "$download" >"$work/out.txt" 2>&1 || { cat "$work/out.txt" >&2; fail "tools/release with PKCS#12"; }
grep -q "^Windows packages: signing with LOTTOPREIS_SIGN_PKCS12" "$work/out.txt" || fail "the run did not say it signs"
signed=$work/signed
mv "$clone/build/release-$version" "$signed"
release "${openpgp[@]}" "${pkcs12[@]}" "$download" >"$work/out.txt" 2>&1 || { cat "$work/out.txt" >&2; fail "tools/release with PKCS#12, again"; }
cmp -s "$signed/SHA256SUMS" "$clone/build/release-$version/SHA256SUMS" ||
    fail "two signed releases of one commit differ: $(diff "$signed/SHA256SUMS" "$clone/build/release-$version/SHA256SUMS" | head -n 4)"
rm -rf "$clone/build/release-$version"
bash "$source/packaging/winget_test.sh" "$signed" "${download#*=}" "$newer_clone/build/release-$newer" "$work/newer.txt"

# The apt repository, beside the Windows tests.
bash "$source/packaging/apt_test.sh" "$signed" "$newer_clone/build/release-$newer" "$work/gnupg-other" >"$work/apt.log" 2>&1 &
jobs+=($!)
apt_test=$!

# Every signed file verifies against the CA; the unsigned program does not.
files=$work/files
mkdir -p "$files/zip" "$files/installer" "$files/msi" "$files/unsigned"
unzip -q -d "$files/zip" "$signed/Lottopreis-$version-win64.zip"
unzip -q -d "$files/unsigned" "$clone/build/windows/Lottopreis-$version-win64.zip"
if [[ $host == trixie ]]; then
    # 7-Zip 25 (Debian 13) leaves out the uninstaller, which the installer
    # writes as it installs (its NSIS reader stops at that command): the
    # installer's files as it installs them, silently, into a Wine prefix of
    # the test's own.
    in_wine=(env WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=")
    { "${in_wine[@]}" wineboot --init && "${in_wine[@]}" wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f &&
        "${in_wine[@]}" wine "$signed/Lottopreis-$version-win64.exe" /S && "${in_wine[@]}" wineserver -w; } \
        >"$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; fail "the signed installer under Wine"; }
    cp -a "$work/wine/drive_c/Program Files/Lottopreis/." "$files/installer/"
else
    7z x -y -o"$files/installer" "$signed/Lottopreis-$version-win64.exe" >/dev/null
fi
msiextract -C "$files/msi" "$signed/Lottopreis-$version-win64.msi" >/dev/null
program() { find "$1" -name Lottopreis.exe | head -n 1; }
for file in "$signed/Lottopreis-$version-win64.exe" "$signed/Lottopreis-$version-win64.msi" "$(program "$files/zip")" \
    "$(program "$files/installer")" "$files/installer/Uninstall.exe" "$(program "$files/msi")"; do
    osslsigncode verify -CAfile "$keys/ca.pem" -in "$file" >"$work/verify.log" 2>&1 ||
        { tail -n 5 "$work/verify.log" >&2; fail "${file#"$work"/} does not verify"; }
    grep -q 'Message digest algorithm *: SHA256' "$work/verify.log" || fail "${file#"$work"/} is not signed with SHA-256"
done
! osslsigncode verify -CAfile "$keys/ca.pem" -in "$(program "$files/unsigned")" >/dev/null 2>&1 ||
    fail "the unsigned program verifies"
cmp -s "$(program "$files/zip")" "$(program "$files/installer")" || fail "the installer holds another program than the zip"
cmp -s "$(program "$files/zip")" "$(program "$files/msi")" || fail "the MSI holds another program than the zip"
# The signature is the only change: without it, the unsigned program's bytes
# but for the PE checksum and the padding to 8 bytes.
osslsigncode remove-signature -in "$(program "$files/zip")" -out "$work/removed.exe" >/dev/null
python3 - "$(program "$files/unsigned")" "$work/removed.exe" <<'EOF' || fail "the signed program without its signature is not the unsigned one"
import struct, sys
unsigned, removed = (open(path, "rb").read() for path in sys.argv[1:])
checksum = struct.unpack_from("<I", unsigned, 0x3C)[0] + 24 + 64
padding = removed[len(unsigned):]
differ = [i for i in range(len(unsigned)) if unsigned[i] != removed[i] and not checksum <= i < checksum + 4]
sys.exit(1 if differ or len(padding) >= 8 or padding.strip(b"\0") else 0)
EOF
# The signing time makes the signature the same each time.
for i in 1 2; do
    osslsigncode sign -pkcs12 "$keys/code.p12" -readpass "$keys/password" -h sha256 -time 1700000000 \
        -in "$(program "$files/unsigned")" -out "$work/again-$i.exe" >/dev/null
done
cmp -s "$work/again-1.exe" "$work/again-2.exe" || fail "osslsigncode -time signed differently twice"
echo "release: Windows files signed (PKCS#12), verified, the program unchanged but for its signature, the same release twice"

# The checksums and their signature; a changed file or list is refused.
(cd "$signed" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c refuses SHA256SUMS"
gpgv --keyring "$signed/lottopreis-archive-keyring.gpg" "$signed/SHA256SUMS.sig" "$signed/SHA256SUMS" 2>/dev/null ||
    fail "gpgv refuses SHA256SUMS.sig"
[[ $(wc -l <"$signed/SHA256SUMS") == $(find "$signed" -type f ! -name 'SHA256SUMS*' | wc -l) ]] ||
    fail "SHA256SUMS does not name every file"
cp -a "$signed" "$work/changed"
printf x >>"$work/changed/lottopreis-$version-1.x86_64.rpm"
! (cd "$work/changed" && sha256sum --quiet -c SHA256SUMS) >/dev/null 2>&1 || fail "sha256sum -c takes a changed file"
echo "$(printf '0%.0s' {1..64})  added" >>"$work/changed/SHA256SUMS"
! gpgv --keyring "$signed/lottopreis-archive-keyring.gpg" "$work/changed/SHA256SUMS.sig" "$work/changed/SHA256SUMS" 2>/dev/null ||
    fail "gpgv takes a changed SHA256SUMS"
echo "release: SHA256SUMS and its signature accepted, a changed file and a changed list refused"

# --- Signed with the key on the token.
release "${openpgp[@]}" "${pkcs11[@]}" >"$work/out.txt" 2>&1 || { cat "$work/out.txt" >&2; fail "tools/release with PKCS#11"; }
for file in "$clone/build/release-$version/Lottopreis-$version-win64.exe" "$clone/build/release-$version/Lottopreis-$version-win64.msi"; do
    osslsigncode verify -CAfile "$keys/ca.pem" -in "$file" >/dev/null 2>&1 || fail "${file##*/}, signed on the token, does not verify"
done
echo "release: Windows files signed on a PKCS#11 token (SoftHSM), verified"

# --- The installer and MSI tests under Wine, on signed packages: of the
# build, only what the packages hold (the tests are scripts).
wine_tests='cmake --preset windows >/dev/null && cmake --build --preset windows --target lottopreis mingw_runtime >/dev/null &&
    ctest --preset windows -R "^windows\.(desktop|msi)$"'
if [[ $host == trixie ]]; then
    (cd "$source" && env "${pkcs12[@]}" SOURCE_DATE_EPOCH="$(git log -1 --format=%ct)" \
        LOTTOPREIS_SIGN_COMMAND="$source/windows/sign.sh" sh -c "$wine_tests") >"$work/wine.log" 2>&1
else
    (cd "$source" && env "${pkcs12[@]}" SOURCE_DATE_EPOCH="$(git log -1 --format=%ct)" \
        windows/sign-relay.sh sh -c "$wine_tests") >"$work/wine.log" 2>&1
fi || { tail -n 30 "$work/wine.log" >&2; fail "the Wine tests on signed packages"; }
echo "release: the signed installer and MSI pass windows.desktop and windows.msi under Wine"

wait "$apt_test" || { cat "$work/apt.log" >&2; fail "the apt repository"; }
jobs=()
cat "$work/apt.log"
