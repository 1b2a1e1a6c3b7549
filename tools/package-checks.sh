# Sourced by the scripts that build and check the packages. Makes the scratch
# folder $work, removed when the script ends, and gives fail, which ends the
# script with a message, and make_package GENERATOR BUILD_DIR, which builds
# that package of the build tree into $work.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A command that fails where nothing checks it ends the script: it says which.
set -E
trap 'echo "FAIL: line $LINENO of $(basename "$0") ended the test: $BASH_COMMAND" >&2' ERR
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
make_package() {
    cpack -G "$1" --config "$2/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; fail "cpack -G $1"; }
}
