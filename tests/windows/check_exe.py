#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the linked Velmarin.exe back with a PE reader: a 64-bit GUI program
that imports only DLLs Windows itself ships, with the version record of the
resource script, the icon of the .ico as its first icon group, and the application
manifest that declares Windows 10 and 11, per-monitor DPI awareness and long paths.

Usage: check_exe.py Velmarin.exe velmarin.rc velmarin.ico velmarin-windows.ico"""
import re
import struct
import sys
from xml.etree import ElementTree

import pefile

exe, rc, ico, windows_ico = sys.argv[1:5]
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
# What Task Manager and a file's properties show as the program's name.
check(strings.get("FileDescription") == "Velmarin", f"the file description is {strings.get('FileDescription')!r}")
fixed = pe.VS_FIXEDFILEINFO[0]
version = tuple(str(n) for n in (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                                 fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF))
product = tuple(str(n) for n in (fixed.ProductVersionMS >> 16, fixed.ProductVersionMS & 0xFFFF,
                                 fixed.ProductVersionLS >> 16, fixed.ProductVersionLS & 0xFFFF))
check(version == numbers and product == numbers, f"file version {version}, product version {product}, not {numbers}")
check(translations == ["0x0409 0x04b0"], f"translation {translations}, not English (United States), Unicode")

# The first icon group: the 32x32 16-colour image, the .ico's own, first;
# then the full-colour drawings (32 bits per pixel) at 16, 20, 24, 32, 40,
# 48, 64 and 256 (a PNG), the Windows .ico's.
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
    check(kind == 1, "the first icon group is no icon")
    images = {}
    for entry in icons.directory.entries:
        d = entry.directory.entries[0].data.struct
        images[entry.id] = pe.get_data(d.OffsetToData, d.Size)
    entries = [struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i) for i in range(count)]
    width, height, colours, _, planes, bits, size, icon_id = entries[0]
    check((width, height, colours, bits) == (32, 32, 16, 4),
          f"the first image is {width}x{height}, {colours} colours, {bits} bits per pixel")
    with open(ico, "rb") as f:
        ico_bytes = f.read()
    check(images.get(icon_id) == ico_bytes[22:], "the first image is not the 16-colour .ico's")
    drawings = [(e[0] or 256, e[1] or 256, e[5]) for e in entries[1:]]
    expected = [(size, size, 32) for size in (16, 20, 24, 32, 40, 48, 64, 256)]
    check(drawings == expected, f"the other images (width, height, bits) are {drawings}, not {expected}")
    for e in entries[1:]:
        png = images.get(e[7], b"")[:8] == b"\x89PNG\r\n\x1a\n"
        check(png == (e[0] == 0), f"the {e[0] or 256} x {e[1] or 256} image is {'' if png else 'not '}a PNG")
    with open(windows_ico, "rb") as f:
        group_ico = f.read()
    for i, e in enumerate(entries):
        size, offset = struct.unpack_from("<II", group_ico, 6 + 16 * i + 8)
        check(images.get(e[7]) == group_ico[offset:offset + size], f"image {i + 1} is not the Windows .ico's")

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
