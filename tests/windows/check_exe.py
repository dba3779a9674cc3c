#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the linked Velmarin.exe back with a PE reader: a 64-bit GUI program
that imports only DLLs Windows itself ships, with the version record of the
resource script, the icon of the .ico as its first icon group, and the application
manifest that declares Windows 10 and 11, per-monitor DPI awareness and long paths.

Usage: check_exe.py Velmarin.exe velmarin.rc velmarin.ico"""
import re
import struct
import sys
from xml.etree import ElementTree

import pefile

exe, rc, ico = sys.argv[1:4]
failures = []


def check(ok, message):
    if not ok:
        failures.append(message)
        print("FAIL:", message)


# DLLs that every Windows 10 and 11 installation has.
windows_dlls = {
    "advapi32.dll", "authz.dll", "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "d2d1.dll",
    "d3d11.dll", "d3d9.dll", "dwmapi.dll", "dwrite.dll", "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll",
    "mpr.dll", "msvcrt.dll", "netapi32.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "opengl32.dll", "rpcrt4.dll",
    "setupapi.dll", "shcore.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "userenv.dll", "uxtheme.dll",
    "version.dll", "winmm.dll", "winspool.drv", "ws2_32.dll", "wtsapi32.dll",
}

pe = pefile.PE(exe)
check(pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"], "not an x86-64 program")
check(pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
      "not a GUI program (it would open a console window)")
imports = sorted(entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT)
# API sets (api-ms-win-...) are Windows' own names for parts of its system DLLs.
foreign = [dll for dll in imports if dll not in windows_dlls and not dll.startswith("api-ms-win-")]
check(not foreign, f"imports DLLs that Windows does not ship: {foreign}")

# The version record: every string and both numbers as the resource script gives them.
with open(rc, encoding="utf-8") as f:
    script = f.read()
expected = dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', script))
numbers = re.search(r"FILEVERSION (\d+),(\d+),(\d+),(\d+)", script).groups()
strings = {}
translations = []
for info in pe.FileInfo[0]:
    if info.Key == b"StringFileInfo":
        for table in info.StringTable:
            check(table.LangID == b"040904B0", f"string table {table.LangID} is not English (United States)")
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    elif info.Key == b"VarFileInfo":
        for var in info.Var:
            translations += [v.decode() if isinstance(v, bytes) else v for v in var.entry.values()]
check(strings == expected, f"version strings {strings} instead of {expected}")
fixed = pe.VS_FIXEDFILEINFO[0]
version = tuple(str(n) for n in (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                                 fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF))
product = tuple(str(n) for n in (fixed.ProductVersionMS >> 16, fixed.ProductVersionMS & 0xFFFF,
                                 fixed.ProductVersionLS >> 16, fixed.ProductVersionLS & 0xFFFF))
check(version == numbers and product == numbers, f"file version {version}, product version {product}, not {numbers}")
check(translations == ["0x0409 0x04b0"], f"translation {translations}, not English (United States), Unicode")

# The first icon group: one 32x32 16-colour image, the .ico's own.
resources = {entry.id: entry for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries}
groups = resources.get(pefile.RESOURCE_TYPE["RT_GROUP_ICON"])
icons = resources.get(pefile.RESOURCE_TYPE["RT_ICON"])
check(groups is not None and icons is not None, "no icon")
if groups and icons:
    first = sorted(groups.directory.entries, key=lambda e: e.id if e.id is not None else 1 << 16)[0]
    for language in first.directory.entries:
        check(language.id == 0x409, f"the icon's language is {language.id:#x}, not English (United States)")
    data = first.directory.entries[0].data.struct
    group = pe.get_data(data.OffsetToData, data.Size)
    reserved, kind, count = struct.unpack_from("<HHH", group)
    check((kind, count) == (1, 1), f"the first icon group holds {count} images")
    width, height, colours, _, planes, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6)
    check((width, height, colours, bits) == (32, 32, 16, 4),
          f"the icon is {width}x{height}, {colours} colours, {bits} bits per pixel")
    image = None
    for entry in icons.directory.entries:
        if entry.id == icon_id:
            d = entry.directory.entries[0].data.struct
            image = pe.get_data(d.OffsetToData, d.Size)
    with open(ico, "rb") as f:
        ico_bytes = f.read()
    check(image == ico_bytes[22:], "the icon's image is not the .ico's")

# The application manifest, as Windows reads it before the first window.
manifests = resources.get(pefile.RESOURCE_TYPE["RT_MANIFEST"])
check(manifests is not None, "no application manifest")
if manifests:
    ids = [entry.id for entry in manifests.directory.entries]
    check(ids == [1], f"manifest resources {ids}, not the one Windows reads for a program (1)")
    d = manifests.directory.entries[0].directory.entries[0].data.struct
    manifest = ElementTree.fromstring(pe.get_data(d.OffsetToData, d.Size))
    v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
    compatibility = "{urn:schemas-microsoft-com:compatibility.v1}"
    settings_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
    settings_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
    identity = manifest.find(f"{v1}assemblyIdentity")
    check(identity is not None and identity.get("version") == ".".join(numbers) and
          identity.get("processorArchitecture") == "amd64", "the manifest's identity is not this program's")
    os_ids = {e.get("Id") for e in manifest.iter(f"{compatibility}supportedOS")}
    check(os_ids == {"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}, f"supported systems {os_ids}, not Windows 10 and 11")
    level = manifest.find(f".//{v3}requestedExecutionLevel")
    check(level is not None and level.get("level") == "asInvoker", "does not run as the user who starts it")
    text = {tag: (e.text or "").strip() for tag in (f"{settings_2005}dpiAware", f"{settings_2016}dpiAwareness",
                                                    f"{settings_2016}longPathAware")
            for e in [manifest.find(f".//{tag}")] if e is not None}
    check(text.get(f"{settings_2016}dpiAwareness") == "PerMonitorV2" and
          text.get(f"{settings_2005}dpiAware") == "true/pm", f"DPI awareness {text}, not per-monitor v2")
    check(text.get(f"{settings_2016}longPathAware") == "true", "not aware of long paths")

if failures:
    sys.exit(1)
print(f"PASS: Velmarin.exe, importing {', '.join(imports)}")
