"""Checks a Windows program of the release without running it: a PE32 (32-bit
x86) or PE32+ (x86-64) console program, importing system DLLs only, whose
version resource names the release's version, as Explorer's Properties >
Details shows it. Read with the pefile library, not with the toolchain that
made the program.

    /usr/bin/python3 check_pe.py EXE BITS VERSION
"""

import sys

import pefile

# What a Windows program may import that every Windows has.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll", "shell32.dll"}
FORMATS = {
    "32": (pefile.OPTIONAL_HEADER_MAGIC_PE, pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"], "PE32"),
    "64": (pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS, pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"],
           "PE32+"),
}


def problems(path, bits, version):
    program = pefile.PE(path)
    magic, machine, name = FORMATS[bits]
    if program.OPTIONAL_HEADER.Magic != magic or program.FILE_HEADER.Machine != machine:
        yield f"not a {name} program for {'x86-64' if bits == '64' else '32-bit x86'}"
    if program.OPTIONAL_HEADER.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"]:
        yield "not a console program"
    imported = {entry.dll.decode().lower() for entry in getattr(program, "DIRECTORY_ENTRY_IMPORT", [])}
    if not imported or not imported <= SYSTEM_DLLS:
        yield f"imports {sorted(imported)}, not system DLLs alone"

    fixed = getattr(program, "VS_FIXEDFILEINFO", None)
    if not fixed:
        yield "no version resource"
        return
    numbers = [int(part) for part in version.split(".")] + [0]
    for field in ("File", "Product"):
        most = getattr(fixed[0], field + "VersionMS")
        least = getattr(fixed[0], field + "VersionLS")
        found = [most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF]
        if found != numbers:
            yield f"{field}Version (fixed) is {found}, not {numbers}"
    tables = [table for info in program.FileInfo[0] if info.Key == b"StringFileInfo"
              for table in info.StringTable]
    if len(tables) != 2:
        yield f"{len(tables)} string tables, not the English and the Polish one"
    for table in tables:
        for key in (b"FileVersion", b"ProductVersion"):
            value = table.entries.get(key, b"").decode()
            if value != version:
                yield f"{key.decode()} of language {table.LangID.decode()} is '{value}', not '{version}'"
        if table.entries.get(b"OriginalFilename") != b"kwadratowa.exe":
            yield f"OriginalFilename of language {table.LangID.decode()} is not kwadratowa.exe"


def main():
    path, bits, version = sys.argv[1:4]
    found = list(problems(path, bits, version))
    for problem in found:
        print(f"FAIL: {path}: {problem}", file=sys.stderr)
    if found:
        sys.exit(1)
    print(f"{path}: {FORMATS[bits][2]} console program, version {version}")


if __name__ == "__main__":
    main()
