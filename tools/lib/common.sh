# shellcheck shell=bash
# Sourced, not run, by the scripts in tools/, windows/ and packaging/: what
# they would otherwise each write out again, the same way everywhere.
# What it sets is for them to read:
# shellcheck disable=SC2034

# --- Debian releases. The release this machine runs, by its code name
# (LOTTOPREIS_OS_RELEASE names another os-release file, for the tests).
# shellcheck source=/dev/null
host_release=$(. "${LOTTOPREIS_OS_RELEASE:-/etc/os-release}" && echo "${VERSION_CODENAME:-}")
# The other of the two releases Lottopreis is built on, whose tree
# tools/other-release makes: Debian 13 for 12, and 12 for 13. Any other
# release has none, which is said in the same line from every script.
other_release() { # [RELEASE]   (default: this machine's)
    case ${1-$host_release} in
    bookworm) echo trixie ;;
    trixie) echo bookworm ;;
    *)
        echo "Failed: Debian '${1-$host_release}' has no other release to be built beside: Lottopreis is built on Debian 12 (bookworm) and 13 (trixie), each beside the other" >&2
        return 1
        ;;
    esac
}

# --- Folders: the cache outside the clone (the trees, the Windows kit, the
# locks) and the set-up's logs in it.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/lottopreis
logs=$cache/logs

# --- Options. --help prints the script's opening comment, which says what
# it does and how it is called; anything else it does not take ends it with
# one line naming it and exit status 2, before it has done anything.
script_name=$(basename "$(dirname "$0")")/$(basename "$0")
usage() {
    sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
    exit 0
}
unknown() { # WORD
    local kind=argument
    [[ $1 != -* ]] || kind=option
    echo "$script_name: unknown $kind '$1' (see $script_name --help)" >&2
    exit 2
}

# --- Steps. Runs a command with its output going to the log file NAME.log,
# shown when it fails, which ends the script.
step() { # NAME COMMAND...
    local name=$1
    shift
    mkdir -p "$logs"
    if ! "$@" >"$logs/$name.log" 2>&1; then
        echo "Failed: $name; its log, $logs/$name.log, ends:" >&2
        tail -n 40 "$logs/$name.log" >&2
        exit 1
    fi
}

# --- Locks. Takes a lock with flock on the descriptor FD, opened on FILE;
# where another run holds it, says once whose it is before it waits.
take_lock() { # FD FILE [FLOCK-OPTION...]
    local fd=$1 file=$2
    shift 2
    flock -n "$@" "$fd" && return
    echo "Waiting for the lock $file, which $(lock_holders "$file") holds" >&2
    flock "$@" "$fd"
}
# Who has the lock file open but this run: the first process of each
# (its children inherit the file), as flock's table of locks names only the
# process that took a lock, often a flock that has ended since.
lock_holders() { # FILE
    local fd pid key value parent open=() holders=()
    for fd in /proc/[0-9]*/fd/*; do
        [[ $fd -ef $1 ]] || continue
        pid=${fd#/proc/}
        open+=("${pid%%/*}")
    done
    for pid in "${open[@]}"; do
        [[ $pid != "$$" && $pid != "$BASHPID" && -r /proc/$pid/status ]] || continue
        parent=
        # A process that ends meanwhile is no holder: its read error is not one.
        { while read -r key value; do [[ $key != PPid: ]] || parent=$value; done </proc/"$pid"/status; } 2>/dev/null || continue
        [[ " ${open[*]} " != *" $parent "* ]] || continue
        holders+=("$pid ($(tr '\0' ' ' </proc/"$pid"/cmdline 2>/dev/null | cut -c 1-60 | sed 's/ *$//'))")
    done
    ((${#holders[@]})) || holders=("another run")
    # Three say whose it is; the line stays short.
    ((${#holders[@]} <= 3)) || holders=("${holders[@]:0:3}" "and $((${#holders[@]} - 3)) more")
    echo "${holders[*]}"
}

# --- A private apt: apt-get with lists, cache and sources of its own in the
# folder FOLDER/apt (its sources in FOLDER/apt/sources.list.d), so that the
# system's apt set-up stays as it is; apt checks each index against its
# archive's signature and refuses what is not signed. Sets apt_options.
private_apt() { # FOLDER
    mkdir -p "$1/apt/sources.list.d" "$1/apt/lists/partial" "$1/apt/cache/archives/partial"
    apt_options=(
        -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$1/apt/sources.list.d"
        -o Dir::State::Lists="$1/apt/lists" -o Dir::Cache="$1/apt/cache"
        -o APT::Get::AllowUnauthenticated=false -o Acquire::AllowInsecureRepositories=false
        -o Acquire::AllowDowngradeToInsecureRepositories=false
    )
}

# The Debian archive apt's lists name first (not the security archive).
debian_archive() {
    apt-get indextargets --format '$(ORIGIN)|$(REPO_URI)' 'Created-By: Packages' 'Component: main' |
        awk -F'|' '$1 == "Debian" && $2 !~ /security/ && !found { print $2; found = 1 }'
}

# --- The other release's tree, where tools/other-release makes it.
tree_folder() { # RELEASE
    echo "$cache/debian-$1"
}
# Runs a command in RELEASE's tree
# (tools/other-release), then brings back what it made there: the paths
# named (globs, relative to the copy's top; those that are missing left out)
# into this copy's top, once the command has passed. A folder that comes
# back replaces the one here whole. TAR-OPTIONs (--transform=...) go to the
# unpacking tar. Everything the command writes goes to standard error.
from_tree() { # RELEASE [TAR-OPTION...] PATH... -- COMMAND...
    local release=$1 options=() made status=0
    shift
    while [[ $1 == --?* ]]; do
        options+=("$1")
        shift
    done
    made=$(mktemp)
    "$top/tools/other-release" "$release" tools/lib/send-back "$@" >"$made" || status=$?
    ((status != 0)) || unpack_made "$made" . "${options[@]}" || status=$?
    rm -f "$made"
    return "$status"
}
# Unpacks a tar from tools/lib/send-back into FOLDER, each folder in it first
# removed here.
unpack_made() { # TAR FOLDER [TAR-OPTION...]
    local member members
    members=$(tar -tf "$1" "${@:3}" --show-transformed-names) || return
    while read -r member; do
        [[ $member != */ ]] || rm -rf "${2:?}/${member%/}"
    done <<<"$members"
    tar -C "$2" -xf "$1" "${@:3}"
}

# --- Comparing two builds byte for byte: where the files differ, says so
# and shows diffoscope's report of how. Returns 1 when they differ.
compare_files() { # FIRST SECOND NAME
    local status=0
    cmp -s "$1" "$2" && return 0
    echo "DIFFERENT: $3"
    # diffoscope's exit status is 1 where it finds a difference.
    diffoscope --text - --no-progress "$1" "$2" || status=$?
    ((status <= 1)) || echo "Failed: diffoscope could not show how $3 differs (exit status $status)"
    return 1
}

# The copy's top folder: the library's own, two folders up.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
