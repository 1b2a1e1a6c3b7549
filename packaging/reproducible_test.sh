#!/usr/bin/env bash
# Builds the program and its packages a second time from the same source, in
# a fresh clone at another path, under another time zone, locale and umask,
# with other file dates and without SOURCE_DATE_EPOCH, and compares them with
# the program and the packages of this build tree byte for byte. On a
# difference it prints diffoscope's report of it.
# Usage: reproducible_test.sh SOURCE_DIR BUILD_DIR PRESET PROGRAM TARGETS GENERATORS
#   PROGRAM     the program, relative to the build tree
#   TARGETS     the targets whose files the packages hold, separated by spaces
#   GENERATORS  the cpack generators, separated by spaces
set -euo pipefail
source_dir=$1
build=$2
preset=$3
program=$4
read -r -a targets <<<"$5"
read -r -a generators <<<"$6"
source "$(dirname "$0")/../tools/package-checks.sh"
source "$(dirname "$0")/../tools/lib/common.sh"
# Both builds take their date from the source, as a rebuilder's would.
unset SOURCE_DATE_EPOCH

if ! git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "$source_dir is no git work tree: nothing to clone; skipped"
    exit 77
fi
# The commit this build tree is made of: HEAD, or where files are changed but
# not committed, a commit of them as they are (git stash create, which leaves
# the work tree alone), dated as HEAD, whose date the packages carry. Files
# git does not know are not in it.
date=$(git -C "$source_dir" log -1 --format=%cI)
commit=$(GIT_AUTHOR_NAME=rebuild GIT_AUTHOR_EMAIL=rebuild@invalid GIT_AUTHOR_DATE=$date \
    GIT_COMMITTER_NAME=rebuild GIT_COMMITTER_EMAIL=rebuild@invalid GIT_COMMITTER_DATE=$date \
    git -C "$source_dir" stash create)
clone=$work/elsewhere/lottopreis
git clone -q --shared --no-checkout "$source_dir" "$clone"
git -C "$clone" checkout -q --detach "${commit:-HEAD}"
# Other file dates: every file of the clone from before the commit.
find "$clone" -path "$clone/.git" -prune -o -exec touch -h -d '2001-02-03 04:05:06' {} +

# This build tree's packages, under the usual umask, in UTC and the C locale.
mkdir "$work/first" "$work/second"
(
    umask 022
    export TZ=UTC LC_ALL=C.UTF-8
    for generator in "${generators[@]}"; do
        cpack -G "$generator" --config "$build/CPackConfig.cmake" -B "$work/first" >"$work/first.log" 2>&1 ||
            { cat "$work/first.log" >&2; fail "cpack -G $generator --config $build/CPackConfig.cmake"; }
    done
)
# The clone's, under a group-writable umask, fourteen hours east of UTC and
# in German.
locale=C.UTF-8
! grep -qi '^de_DE\.utf-\?8$' <<<"$(locale -a)" || locale=de_DE.UTF-8
second() {
    "$@" >>"$work/second.log" 2>&1 || { tail -n 40 "$work/second.log" >&2; fail "$* in $clone"; }
}
(
    umask 002
    export TZ=Pacific/Kiritimati LC_ALL=$locale
    cd "$clone"
    second cmake --preset "$preset"
    second cmake --build --preset "$preset" --target "${targets[@]}"
    for generator in "${generators[@]}"; do
        second cpack -G "$generator" --config "build/$preset/CPackConfig.cmake" -B "$work/second"
    done
)

# Byte for byte; diffoscope says where and how two files differ.
differ=false
compare() {
    compare_files "$@" >&2 || differ=true
}
compare "$build/$program" "$clone/build/$preset/$program" "$program"
# CPack's External generator puts its description of the staged files, which
# names the build's folder, beside the package the script made from them.
packages_in() { find "$1" -maxdepth 1 -type f ! -name '*.json' -printf '%f\n' | sort; }
packages=$(packages_in "$work/first")
[[ -n $packages ]] || fail "cpack made no packages"
[[ $packages == "$(packages_in "$work/second")" ]] ||
    fail "the second build made other packages: $(ls "$work/second")"
while read -r package; do
    compare "$work/first/$package" "$work/second/$package" "$package"
done <<<"$packages"
$differ && fail "the second build differs"
echo "reproducible: $program $packages" | tr '\n' ' '
echo
