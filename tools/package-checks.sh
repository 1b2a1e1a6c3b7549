# Sourced by the scripts that build and check the packages. Makes the scratch
# folder $work, removed when the script ends, and gives fail, which ends the
# script with a message, and make_package GENERATOR BUILD_DIR, which builds
# that package of the build tree into $work.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
make_package() {
    cpack -G "$1" --config "$2/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; fail "cpack -G $1"; }
}
