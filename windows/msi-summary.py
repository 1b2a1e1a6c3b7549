#!/usr/bin/python3
"""Makes an MSI the same wherever and whenever it is built: sets the dates of
its summary information (created, last saved) to SOURCE_DATE_EPOCH, and its
package code, which Windows Installer takes to tell packages apart, to one
derived from the package's content. wixl writes the time of the build and a
random package code there, and has no option for either.

Usage: msi-summary.py PACKAGE.msi   (SOURCE_DATE_EPOCH in the environment)
"""
import hashlib
import os
import sys
import uuid

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

# FILETIME: 100-nanosecond steps since 1601-01-01 UTC.
EPOCH_AS_FILETIME = 116444736000000000


def set_summary(path, filetime, package_code):
    database = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, None)
    summary = Libmsi.SummaryInfo.new(database, 20)
    for date in (Libmsi.Property.CREATED_TM, Libmsi.Property.LASTSAVED_TM):
        summary.set_filetime(date, filetime)
    summary.set_string(Libmsi.Property.UUID, package_code)
    summary.persist()
    database.commit()


def main():
    path = sys.argv[1]
    filetime = EPOCH_AS_FILETIME + int(os.environ["SOURCE_DATE_EPOCH"]) * 10_000_000
    # First a package code of nothing but zeros, then one from the package
    # as it is with that: the same tables and files, the same code.
    set_summary(path, filetime, "{%s}" % str(uuid.UUID(int=0)).upper())
    with open(path, "rb") as package:
        digest = hashlib.sha256(package.read()).digest()
    code = uuid.UUID(bytes=digest[:16], version=4)
    set_summary(path, filetime, "{%s}" % str(code).upper())


if __name__ == "__main__":
    main()
