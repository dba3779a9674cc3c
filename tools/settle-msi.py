#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Settles what wixl leaves to chance in an installer's summary: the package
code, which it draws at random, and the creation and saving times, which it
takes from the clock. Afterwards two builds of one commit are the same bytes.

Usage: settle-msi.py INSTALLER.msi SOURCE_DATE_EPOCH {PACKAGE-CODE}"""
import sys

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

path, epoch, package_code = sys.argv[1], int(sys.argv[2]), sys.argv[3]
# FILETIME: 100-nanosecond steps since 1601.
filetime = (epoch + 11644473600) * 10_000_000
database = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, None)
summary = Libmsi.SummaryInfo.new(database, 3)
summary.set_filetime(Libmsi.Property.CREATED_TM, filetime)
summary.set_filetime(Libmsi.Property.LASTSAVED_TM, filetime)
summary.set_string(Libmsi.Property.UUID, package_code)
summary.persist()
database.commit()
