#!/usr/bin/env bash
# winget's manifests in a release made with LOTTOPREIS_DOWNLOAD_URL: the four
# files of a multi-file manifest, each field of the type and pattern winget's
# schema 1.10.0 asks (written down below from winget's published JSON
# schemas, manifest.{version,installer,defaultLocale,locale}.1.10.0.json,
# which cannot be fetched here), the installer's and the MSI's addresses in
# the download folder with their real SHA-256, the MSI's own product code,
# upgrade code and per-machine install as msiinfo reads them, and the
# version, date and notes of CHANGELOG.md; and a release made without the
# variable has none and says so in one line.
# Usage: winget_test.sh RELEASE DOWNLOAD_URL RELEASE_WITHOUT OUTPUT_WITHOUT
set -euo pipefail
release_dir=$1
download_url=$2
without_dir=$3
without_output=$4
source_dir=$(cd "$(dirname "$0")/.." && pwd)
fail() {
    echo "FAIL: winget: $*" >&2
    exit 1
}
version=$(sed -n 's/^project(lottopreis VERSION \([0-9][0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")

python3 - "$release_dir" "$download_url" "$version" "$source_dir/CHANGELOG.md" <<'PY' || fail "the manifests"
import glob, hashlib, os, re, subprocess, sys
import yaml

release, download_url, version, changelog = sys.argv[1:]
# The MSI's own Property table, as msiinfo reads it.
table = subprocess.run(["msiinfo", "export", f"{release}/Lottopreis-{version}-win64.msi", "Property"],
                       check=True, capture_output=True, text=True).stdout
properties = dict(line.rstrip("\r").split("\t", 1) for line in table.splitlines() if "\t" in line)
failures = []
def check(ok, what):
    if not ok:
        failures.append(what)

# From winget's schemas 1.10.0: the patterns and limits of the fields these
# manifests use.
identifier = r'^[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}){1,7}$'
part = r"(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])"
url = (r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$", 2048)
def text(low, high):
    return ("text", low, high)
fields = {
    "PackageIdentifier": (identifier, 128),
    "PackageVersion": (r'^[^\\/:\*\?"<>\|\x01-\x1f]+$', 128),
    "PackageLocale": (r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$", 20),
    "DefaultLocale": (r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$", 20),
    "ManifestVersion": (f"^{part}(\\.{part}){{2}}$", None),
    "MinimumOSVersion": (f"^{part}(\\.{part}){{0,3}}$", None),
    "InstallerUrl": url, "PublisherUrl": url, "PackageUrl": url,
    "InstallerSha256": (r"^[A-Fa-f0-9]{64}$", None),
    "Architecture": ({"x86", "x64", "arm", "arm64", "neutral"},),
    "InstallerType": ({"msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa", "portable",
                       "advancedInstaller"},),
    "Scope": ({"user", "machine"},),
    "UpgradeBehavior": ({"install", "uninstallPrevious", "deny"},),
    "ReleaseDate": ("date",),
    "ProductCode": text(1, 255), "UpgradeCode": text(1, 255),
    "Silent": text(1, 512), "SilentWithProgress": text(1, 512),
    "Publisher": text(2, 256), "PackageName": text(2, 256), "License": text(3, 512), "Copyright": text(3, 512),
    "ShortDescription": text(3, 256), "Description": text(3, 10000), "ReleaseNotes": text(1, 10000),
    "Moniker": text(1, 40),
}
required = {
    "version": {"PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"},
    "installer": {"PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"},
    "defaultLocale": {"PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName", "License",
                      "ShortDescription", "ManifestType", "ManifestVersion"},
    "locale": {"PackageIdentifier", "PackageVersion", "PackageLocale", "ManifestType", "ManifestVersion"},
}
def valid(where, key, value):
    rule = fields.get(key)
    if key in ("ManifestType", "Installers", "InstallerSwitches", "AppsAndFeaturesEntries", "Tags"):
        return
    check(rule is not None, f"{where}: {key} is no field these manifests should have")
    if rule is None:
        return
    if rule[0] == "text":
        check(isinstance(value, str) and rule[1] <= len(value) <= rule[2], f"{where}: {key} {value!r} is no string of {rule[1]} to {rule[2]} characters")
    elif rule[0] == "date":
        check(isinstance(value, str) and re.fullmatch(r"\d{4}-\d\d-\d\d", value), f"{where}: {key} {value!r} is no date")
    elif isinstance(rule[0], set):
        check(value in rule[0], f"{where}: {key} {value!r} is not one of {sorted(rule[0])}")
    else:
        check(isinstance(value, str) and re.search(rule[0], value) and (rule[1] is None or len(value) <= rule[1]),
              f"{where}: {key} {value!r} does not match {rule[0]}")

names = sorted(os.path.basename(path) for path in glob.glob(f"{release}/winget/*"))
expected = sorted(f"Valdrop.Lottopreis{suffix}.yaml" for suffix in ("", ".installer", ".locale.de-DE", ".locale.en-US"))
check(names == expected, f"winget/ holds {names}, not {expected}")
manifests = {}
for name in names:
    with open(f"{release}/winget/{name}", encoding="utf-8") as file:
        manifest = yaml.safe_load(file)
    kind = manifest.get("ManifestType")
    manifests[name] = manifest
    check(kind in required and required[kind] <= manifest.keys(), f"{name}: type {kind!r}, or without {required.get(kind, set()) - manifest.keys()}")
    check(manifest.get("PackageIdentifier") == "Valdrop.Lottopreis" and manifest.get("PackageVersion") == version
          and manifest.get("ManifestVersion") == "1.10.0", f"{name}: not Valdrop.Lottopreis {version} in schema 1.10.0")
    for key, value in manifest.items():
        valid(name, key, value)
    for installer in manifest.get("Installers", []):
        check({"Architecture", "InstallerUrl", "InstallerSha256"} <= installer.keys(), f"{name}: an installer lacks a required field")
        for key, value in installer.items():
            valid(f"{name} installer", key, value)
        for key, value in installer.get("InstallerSwitches", {}).items():
            valid(f"{name} switches", key, value)
        for entry in installer.get("AppsAndFeaturesEntries", []):
            for key, value in entry.items():
                valid(f"{name} entry", key, value)
    tags = manifest.get("Tags", [])
    check(isinstance(tags, list) and len(tags) <= 16 and len(set(tags)) == len(tags) and all(isinstance(t, str) and 1 <= len(t) <= 40 for t in tags),
          f"{name}: Tags {tags!r}")

def manifest(kind):
    return next((m for m in manifests.values() if m.get("ManifestType") == kind), {})
check(manifest("version").get("DefaultLocale") == manifest("defaultLocale").get("PackageLocale") == "de-DE",
      "the default locale is not de-DE's manifest")
check(manifest("locale").get("PackageLocale") == "en-US", "the other locale is not en-US")

# Each installer: its file in the download folder, its real SHA-256.
installers = {i.get("InstallerType"): i for i in manifest("installer").get("Installers", [])}
check(set(installers) == {"nullsoft", "msi"}, f"the installers are {sorted(installers)}")
folder = download_url.rstrip("/") + "/"
for kind, suffix in (("nullsoft", "exe"), ("msi", "msi")):
    installer, name = installers.get(kind, {}), f"Lottopreis-{version}-win64.{suffix}"
    check(installer.get("InstallerUrl") == folder + name, f"{kind}: InstallerUrl {installer.get('InstallerUrl')}, not {folder + name}")
    with open(f"{release}/{name}", "rb") as file:
        digest = hashlib.sha256(file.read()).hexdigest()
    check(str(installer.get("InstallerSha256", "")).lower() == digest, f"{kind}: InstallerSha256 is not {name}'s, {digest}")
    check(installer.get("Architecture", manifest("installer").get("Architecture")) == "x64", f"{kind}: not x64")
    check(installer.get("Scope", manifest("installer").get("Scope")) == "machine", f"{kind}: not per machine")
    check(installer.get("UpgradeBehavior", manifest("installer").get("UpgradeBehavior")) == "install", f"{kind}: UpgradeBehavior is not install")
check(installers.get("nullsoft", {}).get("InstallerSwitches", {}).get("Silent") == "/S", "the installer's silent switch is not /S")
msi = installers.get("msi", {})
check(msi.get("ProductCode") == properties.get("ProductCode"), f"the MSI's ProductCode is {properties.get('ProductCode')}, not {msi.get('ProductCode')}")
check([e.get("UpgradeCode") for e in msi.get("AppsAndFeaturesEntries", [])] == [properties.get("UpgradeCode")],
      f"the MSI's UpgradeCode is {properties.get('UpgradeCode')}, not {msi.get('AppsAndFeaturesEntries')}")
check(properties.get("ALLUSERS") == "1", "the MSI does not install per machine (ALLUSERS)")

# The version's date and notes, as CHANGELOG.md has them.
entry = re.search(rf"^## {re.escape(version)} \((\d{{4}}-\d\d-\d\d)\)\n(.*?)(?=^## |\Z)", open(changelog).read(), re.M | re.S)
notes = [" ".join(item.split()) for item in re.split(r"^- ", entry[2].strip(), flags=re.M) if item.strip()]
check(manifest("installer").get("ReleaseDate") == entry[1], f"ReleaseDate is not {entry[1]}")
for kind in ("defaultLocale", "locale"):
    found = [" ".join(item.split()) for item in re.split(r"^- ", str(manifest(kind).get("ReleaseNotes", "")).strip(), flags=re.M) if item.strip()]
    check(found == notes, f"{kind}: ReleaseNotes {found}, not CHANGELOG.md's {notes}")

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
PY

[[ ! -e $without_dir/winget ]] || fail "a release without LOTTOPREIS_DOWNLOAD_URL has manifests"
said=$(grep -c 'winget' "$without_output" || true)
((said == 1)) && grep -q '^winget manifests: none (LOTTOPREIS_DOWNLOAD_URL ' "$without_output" ||
    fail "a release without LOTTOPREIS_DOWNLOAD_URL did not say so in one line: $(cat "$without_output")"
echo "winget: the manifests of schema 1.10.0 with the installers' SHA-256 and the MSI's codes; none without LOTTOPREIS_DOWNLOAD_URL"
