#!/usr/bin/env bash
# Signs one Windows file (a program, an installer or an MSI) in place with
# Authenticode, SHA-256, dated SOURCE_DATE_EPOCH, with the certificate the
# environment names (see docs/publishing.md): a PKCS#12 file
# (LOTTOPREIS_SIGN_PKCS12) or a key on a PKCS#11 token
# (LOTTOPREIS_SIGN_PKCS11_MODULE, LOTTOPREIS_SIGN_PKCS11_KEY and its
# certificates LOTTOPREIS_SIGN_CERTIFICATE), the password or PIN in the file
# LOTTOPREIS_SIGN_PASSWORD_FILE; time-stamped when
# LOTTOPREIS_SIGN_TIMESTAMP_URL names an RFC 3161 server.
# Inside tools/other-release's tree, which has neither the key nor a network,
# LOTTOPREIS_SIGN_RELAY names a folder shared with the host, where
# tools/release signs the file with this same script: the key, the token and
# the time-stamp server stay on the host.
# Usage: sign.sh FILE
set -euo pipefail
file=$1
fail() {
    echo "Failed: signing $file: $*" >&2
    exit 1
}
[[ -f $file ]] || fail "no such file"

if [[ -n ${LOTTOPREIS_SIGN_RELAY:-} ]]; then
    relay=$LOTTOPREIS_SIGN_RELAY
    # One file at a time: CPack signs its generators' files one after the
    # other, but a test may package beside another.
    exec 8>"$relay/lock"
    flock 8
    cat -- "$file" >"$relay/file"
    timeout 600 sh -c 'echo sign >"$1"' sh "$relay/request" || fail "tools/release did not take the file"
    answer=$(timeout 600 cat "$relay/answer") || fail "tools/release did not answer"
    [[ $answer == signed ]] || fail "tools/release could not sign it (its output says why)"
    # The file keeps its own inode, mode and date: CPack's staged files are
    # dated by the source before they are packed.
    touch -r "$file" "$relay/file"
    cat "$relay/file" >"$file"
    touch -r "$relay/file" "$file"
    exit 0
fi

[[ ${SOURCE_DATE_EPOCH:-} =~ ^[0-9]+$ ]] || fail "SOURCE_DATE_EPOCH is not set"
[[ -n ${LOTTOPREIS_SIGN_PASSWORD_FILE:-} ]] || fail "LOTTOPREIS_SIGN_PASSWORD_FILE is not set"
if [[ -n ${LOTTOPREIS_SIGN_PKCS12:-} ]]; then
    key=(-pkcs12 "$LOTTOPREIS_SIGN_PKCS12")
elif [[ -n ${LOTTOPREIS_SIGN_PKCS11_MODULE:-} ]]; then
    # OpenSSL's PKCS#11 engine by its name, unless another is named: Debian
    # 12's osslsigncode 2.5 refuses the engine's file as its id ("bad engine
    # id"), where 2.9 takes either.
    key=(-pkcs11module "$LOTTOPREIS_SIGN_PKCS11_MODULE"
        -key "${LOTTOPREIS_SIGN_PKCS11_KEY:?}" -certs "${LOTTOPREIS_SIGN_CERTIFICATE:?}")
    [[ -z ${LOTTOPREIS_SIGN_PKCS11_ENGINE:-} ]] || key=(-pkcs11engine "$LOTTOPREIS_SIGN_PKCS11_ENGINE" "${key[@]}")
else
    fail "neither LOTTOPREIS_SIGN_PKCS12 nor LOTTOPREIS_SIGN_PKCS11_MODULE is set"
fi
timestamp=()
[[ -z ${LOTTOPREIS_SIGN_TIMESTAMP_URL:-} ]] || timestamp=(-ts "$LOTTOPREIS_SIGN_TIMESTAMP_URL")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
signed=$work/signed
# osslsigncode reads the password or PIN from the file (-readpass), never
# from its command line; its output names the file and says "Succeeded".
if ! osslsigncode sign "${key[@]}" -readpass "$LOTTOPREIS_SIGN_PASSWORD_FILE" -h sha256 \
    -time "$SOURCE_DATE_EPOCH" "${timestamp[@]}" -n Lottopreis -in "$file" -out "$signed" >"$work/log" 2>&1; then
    reason=$(grep -v '^Failed$' "$work/log" | tail -n 1)
    fail "osslsigncode: ${reason:-failed}"
fi
touch -r "$file" "$signed"
cat "$signed" >"$file"
touch -r "$signed" "$file"
