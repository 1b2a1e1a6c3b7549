#!/usr/bin/env python3
"""Writes winget's multi-file manifest of a release into FOLDER: the version,
the installer (the NSIS installer and the MSI) and the German default locale
with an English one, for the community repository's schema 1.10.0.

Usage: winget-manifests.py FOLDER VERSION DOWNLOAD_URL INSTALLER MSI DEB LICENSE

What the package says of itself comes from where the Linux packages have it,
so that no text is kept twice: the names, the German summary and description,
the licence, the maker's address, the keywords and the release's date and
notes from the AppStream metadata in the Debian package (made from
CHANGELOG.md), the English summary and description from its control data.
The MSI's product and upgrade codes are read from the MSI itself."""

import hashlib
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

folder, version, download_url, installer, msi, deb, license_file = sys.argv[1:]
identifier = "Valdrop.Lottopreis"
schema = "1.10.0"


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def sha256(path):
    with open(path, "rb") as file:
        return hashlib.file_digest(file, "sha256").hexdigest().upper()


def msi_property(name):
    for line in run("msiinfo", "export", msi, "Property").splitlines():
        key, _, value = line.rstrip("\r").partition("\t")
        if key == name:
            return value
    sys.exit(f"{msi} has no {name}")


def words(element):
    return " ".join("".join(element.itertext()).split())


tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], check=True, capture_output=True).stdout
members = subprocess.run(["tar", "-t"], input=tar, check=True, capture_output=True).stdout.decode().split()
metainfo_member = next(m for m in members if re.fullmatch(r"\./usr/share/metainfo/.*\.metainfo\.xml", m))
metainfo = ET.fromstring(subprocess.run(["tar", "-xO", metainfo_member], input=tar, check=True, capture_output=True).stdout)
control_description = run("dpkg-deb", "-f", deb, "Description").splitlines()

release = metainfo.find(f"releases/release[@version='{version}']")
if release is None:
    sys.exit(f"the AppStream metadata names no release {version}")
notes = "\n".join("- " + words(item) for item in release.iter("li"))
homepage = metainfo.findtext("url[@type='homepage']")
copyright_line = next(line.strip() for line in open(license_file, encoding="utf-8") if line.startswith("Copyright "))
url = download_url if download_url.endswith("/") else download_url + "/"


def yaml(key, value, indent=""):
    """A field as YAML: each value a JSON string, which YAML reads as it is."""
    if isinstance(value, dict):
        return [f"{indent}{key}:"] + [line for k, v in value.items() for line in yaml(k, v, indent + "  ")]
    if isinstance(value, list) and isinstance(value[0], dict):
        lines = [f"{indent}{key}:"]
        for item in value:
            fields = [line for k, v in item.items() for line in yaml(k, v, indent + "  ")]
            lines += [indent + "- " + fields[0][len(indent) + 2:]] + fields[1:]
        return lines
    return [f"{indent}{key}: {json.dumps(value, ensure_ascii=False)}"]


def write(suffix, manifest_type, fields):
    fields = {"PackageIdentifier": identifier, "PackageVersion": version, **fields,
              "ManifestType": manifest_type, "ManifestVersion": schema}
    lines = [f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{manifest_type}.{schema}.schema.json", ""]
    lines += [line for key, value in fields.items() for line in yaml(key, value)]
    with open(os.path.join(folder, f"{identifier}{suffix}.yaml"), "w", encoding="utf-8", newline="\n") as file:
        file.write("\n".join(lines) + "\n")


os.makedirs(folder, exist_ok=True)
write("", "version", {"DefaultLocale": "de-DE"})
# Both install for every user into Program Files, and each takes the place of
# an older version itself: the installer runs the old uninstaller first, the
# MSI's upgrade code replaces the old product.
write(".installer", "installer", {
    "MinimumOSVersion": "10.0.0.0",
    "Scope": "machine",
    "UpgradeBehavior": "install",
    "ReleaseDate": release.get("date"),
    "Installers": [
        {"Architecture": "x64", "InstallerType": "nullsoft",
         "InstallerUrl": url + os.path.basename(installer), "InstallerSha256": sha256(installer),
         "InstallerSwitches": {"Silent": "/S", "SilentWithProgress": "/S"},
         "ProductCode": "Lottopreis"},
        {"Architecture": "x64", "InstallerType": "msi",
         "InstallerUrl": url + os.path.basename(msi), "InstallerSha256": sha256(msi),
         "ProductCode": msi_property("ProductCode"),
         "AppsAndFeaturesEntries": [{"UpgradeCode": msi_property("UpgradeCode")}]},
    ],
})
common = {"Publisher": metainfo.findtext("developer_name"), "PublisherUrl": homepage,
          "PackageName": metainfo.findtext("name"), "PackageUrl": homepage,
          "License": metainfo.findtext("project_license"), "Copyright": copyright_line}
write(".locale.de-DE", "defaultLocale", {
    "PackageLocale": "de-DE", **common,
    "ShortDescription": metainfo.findtext("summary"),
    "Description": "\n".join(words(e) if e.tag == "p" else "\n".join("- " + words(li) for li in e)
                             for e in metainfo.find("description")),
    "Moniker": "lottopreis",
    "Tags": [keyword.text.lower() for keyword in metainfo.iter("keyword")],
    "ReleaseNotes": notes,
})
write(".locale.en-US", "locale", {
    "PackageLocale": "en-US", **common,
    "ShortDescription": control_description[0][0].upper() + control_description[0][1:],
    "Description": " ".join(line.strip() for line in control_description[1:]),
    "ReleaseNotes": notes,
})
