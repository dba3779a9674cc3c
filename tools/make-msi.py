#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the Windows installer with wixl, and settles what wixl leaves to
chance: the package code, which it draws at random, and the summary's
creation and saving times, which it takes from the clock.

Windows Installer tells products apart by their product code and packages
by their package code, and expects a new package code whenever what a
package holds changes. Both codes follow from what goes in (the program,
the icon, the installer's source and the version): the same files give the
same codes, so that two builds of one commit are the same bytes and a
rebuild installs over itself as a repair; any change, a re-signed program
among them, gives new ones, so that it replaces the installed program as an
upgrade of the same version does.

Usage: make-msi.py WIXL SOURCE.wxs VERSION UPGRADE-CODE SOURCE_DATE_EPOCH PROGRAM.exe ICON.ico OUT.msi [NAME=VALUE...]
(PROGRAM and ICON relative to the folder wixl runs in, this one; each NAME=VALUE
another of the source's variables, which goes into the codes too)."""
import hashlib
import subprocess
import sys
import uuid

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

wixl, source, version, upgrade_code, epoch, program, icon, out = sys.argv[1:9]
variables = sys.argv[9:]
content = hashlib.sha256(version.encode())
for path in (source, program, icon):
    with open(path, "rb") as f:
        content.update(hashlib.sha256(f.read()).digest())
for variable in variables:
    content.update(hashlib.sha256(variable.encode()).digest())
namespace = uuid.UUID(upgrade_code)
# Windows Installer wants its GUIDs in capitals.
product_code = str(uuid.uuid5(namespace, "product " + content.hexdigest())).upper()
package_code = "{" + str(uuid.uuid5(namespace, "package " + content.hexdigest())).upper() + "}"

defines = [f"Version={version}", f"ProductCode={product_code}", f"UpgradeCode={upgrade_code}", f"Exe={program}",
           f"Icon={icon}"] + variables
subprocess.run([wixl, "--arch", "x64"] + [a for d in defines for a in ("-D", d)] + ["-o", out, source], check=True)

# FILETIME: 100-nanosecond steps since 1601.
filetime = (int(epoch) + 11644473600) * 10_000_000
database = Libmsi.Database.new(out, Libmsi.DbFlags.TRANSACT, None)
# Another package of the same version is a product to replace, as an earlier
# version is: wixl leaves the version out of the upgrade's range whatever
# MajorUpgrade says (msidbUpgradeAttributesVersionMaxInclusive, 0x200).
# (Attributes is one of the table's keys: the row is made anew.)
for sql in ("DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'",
            "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) "
            f"VALUES ('{{{upgrade_code.upper()}}}', '{version}', 513, 'WIX_UPGRADE_DETECTED')"):
    query = Libmsi.Query.new(database, sql)
    query.execute(None)
    query.close()
summary = Libmsi.SummaryInfo.new(database, 3)
summary.set_filetime(Libmsi.Property.CREATED_TM, filetime)
summary.set_filetime(Libmsi.Property.LASTSAVED_TM, filetime)
summary.set_string(Libmsi.Property.UUID, package_code)
summary.persist()
database.commit()
