#!/usr/bin/env bash
# Builds the RPM from the build tree and checks it as Fedora would: rpmlint
# with the project's settings, the files it owns, its documents and
# requirements, without installing it.
# Usage: rpm_test.sh BUILD_DIR APP_ID VERSION LICENSE RPMLINT_CONFIG
set -euo pipefail
build=$1
id=$2
version=$3
license=$4
config=$5
source "$(dirname "$0")/../tools/package-checks.sh"

make_package RPM "$build"
rpms=("$work"/lottopreis-"$version"-1.*.rpm)
rpm=${rpms[0]}
[[ -f $rpm ]] || fail "no package lottopreis-$version-1.<arch>.rpm"

# Nothing but the signature, which whoever publishes the package adds;
# rpmlint exits 1 for it, and that it ran at all is checked next.
rpmlint -c "$config" "$rpm" >"$work/rpmlint.txt" 2>&1 || true
grep -q '^ *1 packages and 0 specfiles checked' "$work/rpmlint.txt" || { cat "$work/rpmlint.txt" >&2; fail "rpmlint did not run"; }
found=$(grep -E '^[^ ]+: [EW]: ' "$work/rpmlint.txt" || true)
[[ $found == "lottopreis.$(rpm -qp --qf '%{ARCH}' "$rpm"): E: no-signature" ]] ||
    fail "rpmlint finds more than the missing signature:"$'\n'"$found"

query() { rpm -qp "$@" "$rpm"; }
# Its own files and folders only: the icon theme's, the manual's and the
# desktop's folders belong to other packages. rpm adds the build-id links.
owned=$(query --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' | grep -v ' /usr/lib/\.build-id\(/\|$\)' | awk '{print substr($1, 1, 1) " " $2}')
expected="- /usr/bin/lottopreis
- /usr/share/applications/$id.desktop
d /usr/share/doc/lottopreis
- /usr/share/doc/lottopreis/README.md
- /usr/share/icons/hicolor/32x32/apps/$id.png
- /usr/share/icons/hicolor/scalable/apps/$id.svg
d /usr/share/licenses/lottopreis
- /usr/share/licenses/lottopreis/LICENSE
- /usr/share/man/man1/lottopreis.1.gz
- /usr/share/metainfo/$id.metainfo.xml"
[[ $owned == "$expected" ]] || fail "the package owns:"$'\n'"$owned"
[[ $(query --licensefiles) == /usr/share/licenses/lottopreis/LICENSE ]] || fail "the licence is not marked %license"
[[ $(query --docfiles) == "/usr/share/doc/lottopreis/README.md"$'\n'"/usr/share/man/man1/lottopreis.1.gz" ]] ||
    fail "the documents are: $(query --docfiles)"
# Through a file: cpio stops reading at its archive's end, and rpm2cpio,
# still writing, would now and then end on a broken pipe.
rpm2cpio "$rpm" >"$work/package.cpio"
mkdir "$work/root"
(cd "$work/root" && cpio -idm --quiet <"$work/package.cpio")
cmp "$license" "$work/root/usr/share/licenses/lottopreis/LICENSE" || fail "the packaged licence is not $license"

# Requirements are what rpm finds in the executable: sonames (Qt 6 Widgets and
# the C++ runtime among them), the dynamic linker's hash style and rpm's own.
requires=$(query --requires)
unexpected=$(grep -Ev '^(lib[^ ()]+\.so\.[0-9]+(\([^()]*\))*|rtld\(GNU_HASH\)|rpmlib\([^()]+\) <= [0-9.-]+)$' <<<"$requires" || true)
[[ -z $unexpected ]] || fail "requirements that are no sonames:"$'\n'"$unexpected"
for soname in 'libQt6Widgets.so.6()(64bit)' 'libstdc++.so.6()(64bit)'; do
    grep -qxF "$soname" <<<"$requires" || fail "no requirement $soname"
done
[[ -z $(query --recommends --suggests --supplements --enhances) ]] || fail "weak dependencies on package names"
echo "package test passed"
