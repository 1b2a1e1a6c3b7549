#!/usr/bin/env bash
# CHANGELOG.md against what each package says of its versions: the Debian
# package's version and changelog (this Debian release's own version, its
# codename, each entry's date and items), the RPM's version and changelog,
# and the AppStream release notes in both; and a project whose version has
# no entry there does not configure.
# Usage: changelog_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1
source_dir=$2
version=$3
source "$source_dir/tools/package-checks.sh"

make_package DEB "$build"
make_package RPM "$build"
deb=("$work"/lottopreis_*.deb)
rpm=("$work"/lottopreis-*.rpm)
mkdir "$work/deb" "$work/rpm"
dpkg-deb -x "${deb[0]}" "$work/deb"
rpm2cpio "${rpm[0]}" >"$work/package.cpio"
(cd "$work/rpm" && cpio -idm --quiet <"$work/package.cpio")
zcat "$work/deb/usr/share/doc/lottopreis/changelog.Debian.gz" >"$work/changelog.Debian"
dpkg-parsechangelog -l "$work/changelog.Debian" --all --format rfc822 >"$work/debian.txt"
# One record a changelog entry: time, name line, text.
rpm -qp --qf $'[%{CHANGELOGTIME}\x1f%{CHANGELOGNAME}\x1f%{CHANGELOGTEXT}\x1e]' "${rpm[0]}" >"$work/rpm.txt"

python3 - "$source_dir/CHANGELOG.md" "$version" "$work" "$(dpkg-deb -f "${deb[0]}" Version)" \
    "$(rpm -qp --qf '%{VERSION}-%{RELEASE}' "${rpm[0]}" 2>/dev/null)" <<'PY'
import datetime, email.utils, re, sys, glob, subprocess
import xml.etree.ElementTree as ET

changelog, version, work, deb_version, rpm_version = sys.argv[1:]
failures = []
def check(ok, what):
    if not ok:
        failures.append(what)

def items(text, bullet):
    """The items of a block of text, each with its words joined by single spaces."""
    found = []
    for line in text.splitlines():
        if line.lstrip().startswith(bullet + " ") and (not found or len(line) - len(line.lstrip()) <= 2):
            found.append(line.lstrip()[len(bullet) + 1:].split())
        elif line.strip() and found:
            found[-1] += line.split()
    return [" ".join(words) for words in found]

entries = []
for match in re.finditer(r"^## (\S+) \((\d{4}-\d\d-\d\d)\)\n(.*?)(?=^## |\Z)", open(changelog).read(), re.M | re.S):
    entries.append((match[1], datetime.date.fromisoformat(match[2]), items(match[3], "-")))
check(entries and entries[0][0] == version, f"CHANGELOG.md's newest entry is {entries[0][0] if entries else 'none'}, not {version}")
check(all(e[2] for e in entries), "an entry of CHANGELOG.md has no items")
for newer, older in zip(entries, entries[1:]):
    check(subprocess.run(["dpkg", "--compare-versions", newer[0], "gt", older[0]]).returncode == 0 and newer[1] >= older[1],
          f"CHANGELOG.md: {newer[0]} ({newer[1]}) is not above {older[0]} ({older[1]})")

os_release = dict(line.rstrip("\n").split("=", 1) for line in open("/etc/os-release") if "=" in line)
os_release = {key: value.strip('"') for key, value in os_release.items()}
suffix = "~deb" + os_release["VERSION_ID"] if os_release.get("ID") == "debian" and os_release.get("VERSION_ID", "").isdigit() else ""
suite = os_release.get("VERSION_CODENAME") or "unstable"

# The Debian package: this release's own version; every entry of
# CHANGELOG.md, in order, with its date and items.
check(deb_version == f"{version}-1{suffix}", f"the Debian package's version is {deb_version}, not {version}-1{suffix}")
stanzas = [dict(re.findall(r"^(\w+): ?(.*(?:\n .*)*)", s, re.M)) for s in open(f"{work}/debian.txt").read().split("\n\n") if s.strip()]
check([s.get("Version") for s in stanzas] == [f"{v}-1{suffix}" for v, _, _ in entries],
      f"the Debian changelog's versions are {[s.get('Version') for s in stanzas]}")
for stanza, (v, date, notes) in zip(stanzas, entries):
    check(stanza.get("Distribution") == suite, f"Debian changelog {v}: distribution {stanza.get('Distribution')}, not {suite}")
    when = email.utils.parsedate_to_datetime(stanza.get("Date", ""))
    check(when.astimezone(datetime.timezone.utc).date() == date, f"Debian changelog {v}: dated {when}, not {date}")
    changes = "\n".join(line[1:] for line in stanza.get("Changes", "").splitlines()[1:])
    check(items(changes, "*") == notes, f"Debian changelog {v}: items {items(changes, '*')}, not {notes}")

# The RPM: the same entries, each with its version and date.
check(rpm_version == f"{version}-1", f"the RPM's version is {rpm_version}, not {version}-1")
records = [r.split("\x1f") for r in open(f"{work}/rpm.txt").read().split("\x1e") if r]
check(len(records) == len(entries), f"the RPM's changelog has {len(records)} entries, CHANGELOG.md {len(entries)}")
for (time, name, text), (v, date, notes) in zip(records, entries):
    check(name.endswith(f" - {v}-1"), f"RPM changelog: '{name}' is not for {v}-1")
    check(datetime.datetime.fromtimestamp(int(time), datetime.timezone.utc).date() == date, f"RPM changelog {v}: not dated {date}")
    check(items(text, "-") == notes, f"RPM changelog {v}: items {items(text, '-')}, not {notes}")

# AppStream, in each package: each version with its date and its items.
for package in ("deb", "rpm"):
    metainfo = glob.glob(f"{work}/{package}/usr/share/metainfo/*.metainfo.xml")
    releases = ET.parse(metainfo[0]).getroot().findall("releases/release")
    found = [(r.get("version"), r.get("date"), [" ".join("".join(li.itertext()).split()) for li in r.iter("li")]) for r in releases]
    check(found == [(v, str(date), notes) for v, date, notes in entries], f"{package}: AppStream's releases are {found}")

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
PY

# A version without an entry: the build stops and says why.
mkdir "$work/project"
cat >"$work/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(lottopreis VERSION $version.1 LANGUAGES NONE)
include("$source_dir/packaging/changelog.cmake")
CMAKE
! cmake -S "$work/project" -B "$work/project/build" >"$work/configure.log" 2>&1 || fail "version $version.1, without an entry, configured"
grep -q "CHANGELOG.md has no entry for version $version.1" "$work/configure.log" ||
    { cat "$work/configure.log" >&2; fail "the build did not say that $version.1 has no entry"; }
echo "changelog test passed"
