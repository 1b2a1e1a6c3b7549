#!/usr/bin/env bash
# Runs a command in tools/other-release's Debian 13 tree, where a Debian 12
# machine makes the Windows packages, with every file they sign signed here
# on the host instead: the tree has no network (no time-stamp server) and is
# to hold no key or token. There windows/sign.sh (LOTTOPREIS_SIGN_COMMAND,
# set for the command) hands each file through a folder in the tree
# (LOTTOPREIS_SIGN_RELAY); here windows/sign.sh signs it with what this
# environment names, and hands it back.
# Usage: sign-relay.sh COMMAND...   (its output is the command's)
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
source "$source/tools/lib/common.sh"
tree=$(tree_folder trixie)
if [[ ! -d $tree/root ]]; then
    echo "Failed: no Debian 13 tree in $tree; tools/test makes it" >&2
    exit 1
fi
relay=$(mktemp -d "$tree/root/lottopreis-sign.XXXXXX")
server=
trap '[[ -z $server ]] || kill "$server" 2>/dev/null; rm -rf "$relay"' EXIT
mkfifo "$relay/request" "$relay/answer"
(
    while read -r _ <"$relay/request"; do
        if "$source/windows/sign.sh" "$relay/file"; then answer=signed; else answer=failed; fi
        echo "$answer" >"$relay/answer"
    done
) &
server=$!
"$source/tools/other-release" trixie \
    sh -c 'export LOTTOPREIS_SIGN_COMMAND="$PWD/windows/sign.sh" LOTTOPREIS_SIGN_RELAY="$0" && exec "$@"' \
    "${relay#"$tree"}" "$@"
