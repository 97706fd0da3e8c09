#!/usr/bin/env python3
"""Writes THIRD-PARTY-NOTICES.txt: every library the release files link or compile in, with
its copyright notice and licence as Debian's own copyright file for it states them
(/usr/share/doc/<package>/copyright on Debian 12, the system the release files are built on).

    python3 scripts/third-party-notices.py > THIRD-PARTY-NOTICES.txt

A library that joins the program gets an entry in LIBRARIES below; the file is then written
again and committed. The packages named must be installed (scripts/packages*.txt)."""

import re
import sys
import textwrap
from pathlib import Path

DOC = Path("/usr/share/doc")
LICENSES = Path("/usr/share/common-licenses")

# Each entry: the title, where the library is used, the Debian package whose copyright file
# is quoted, the `Files:` paragraphs quoted as they stand (by their first pattern), the
# `License:` paragraphs quoted (unless a quoted `Files:` paragraph holds the text), lines of a copyright file that is not
# machine-readable (first line, last line, both quoted), and licence texts from
# /usr/share/common-licenses quoted in full.
LIBRARIES = [
    {
        "title": "Qt 6 (Qt Core, Qt GUI, Qt Widgets, Qt SVG)",
        "use": "The windows of the Linux program. Linked dynamically: the .deb depends on "
               "Debian's own Qt 6 packages and contains no part of Qt. Qt is used under the "
               "GNU Lesser General Public License, version 3; its further parts and their "
               "licences are listed in /usr/share/doc/libqt6core6/copyright.",
        "package": "libqt6core6",
        "files": ["*"],
        "full": ["LGPL-3"],
    },
    {
        "title": "libcurl",
        "use": "Every HTTPS exchange of the Linux program. Loaded from Debian's libcurl4 "
               "package when the first request goes out; not part of any release file.",
        "package": "libcurl4",
        "files": ["*"],
        "licenses": ["curl"],
    },
    {
        "title": "OpenSSL (libcrypto)",
        "use": "MD5, SHA-256 and HMAC in the Linux program, and the TLS of libcurl. Linked "
               "dynamically from Debian's libssl3 package.",
        "package": "libssl3",
        "files": ["*"],
        "licenses": ["Apache-2.0"],
        "full": ["Apache-2.0"],
    },
    {
        "title": "zlib",
        "use": "Decoding compressed answers. Linked dynamically in the Linux program (Debian's "
               "zlib1g); compiled into Sorvel.exe from Debian's libz-mingw-w64-dev.",
        "package": "zlib1g",
        "files": ["*"],
        "licenses": ["Zlib"],
    },
    {
        "title": "SQLite",
        "use": "The local store of presses and translations (Sorvel.db). Linked dynamically "
               "in the Linux program (Debian's libsqlite3-0); compiled into Sorvel.exe from "
               "Debian's sqlite3 source package. SQLite is in the public domain.",
        "package": "libsqlite3-0",
        "files": ["*"],
        "licenses": ["public-domain"],
    },
    {
        "title": "pugixml",
        "use": "Reading and writing the XML parts of Word documents (.docx). Linked "
               "dynamically in the Linux program (Debian's libpugixml1v5); compiled into "
               "Sorvel.exe from Debian's pugixml source package. MIT licence (Expat).",
        "package": "libpugixml1v5",
        "files": ["*", "src/pugiconfig.hpp"],
        "licenses": ["Expat"],
    },
    {
        "title": "minizip",
        "use": "Reading and writing the ZIP archive of Word documents (.docx). Linked "
               "dynamically in the Linux program (Debian's libminizip1); compiled into "
               "Sorvel.exe from Debian's minizip source package, over zlib. zlib licence.",
        "package": "libminizip1",
        "files": ["*"],
        "licenses": ["zlib"],
    },
    {
        "title": "JSON for Modern C++ (nlohmann-json)",
        "use": "Reading Tencent Cloud's answers. Header-only: compiled into both programs from "
               "Debian's nlohmann-json3-dev.",
        "package": "nlohmann-json3-dev",
        "files": ["*", "include/nlohmann/detail/conversions/to_chars.hpp",
                  "include/nlohmann/detail/output/serializer.hpp"],
        "licenses": ["Expat"],
    },
    {
        "title": "MinGW-w64 runtime (C runtime start-up and helpers, winpthreads)",
        "use": "Compiled into Sorvel.exe (linked statically) from Debian's mingw-w64 packages.",
        "package": "mingw-w64-common",
        "files": ["*", "mingw-w64-crt/crt/*", "mingw-w64-crt/gdtoa/*",
                  "mingw-w64-crt/gdtoa/qnan.c", "mingw-w64-crt/math/s_erf.c",
                  "mingw-w64-crt/misc/basename.c", "mingw-w64-crt/misc/getopt.c",
                  "mingw-w64-crt/stdio/strtok_r.c", "mingw-w64-libraries/winpthreads/*",
                  "mingw-w64-libraries/winpthreads/include/pthread.h",
                  "mingw-w64-libraries/winpthreads/src/clock.c",
                  "mingw-w64-libraries/winpthreads/src/libgcc/dll_math.c"],
        "licenses": ["public-domain", "Lucent", "David-Gay", "Permissive-Sun",
                     "Keith-Marshall", "BSD-2-clause-NetBSD", "ISC", "BSD-3-clause",
                     "expat", "BSD-3-clause-Lockless"],
    },
    {
        "title": "GCC runtime libraries (libstdc++, libgcc) with the GCC Runtime Library "
                 "Exception",
        "use": "The C++ standard library and the compiler's support routines: compiled into "
               "Sorvel.exe (linked statically, from Debian's MinGW-w64 GCC 12); linked "
               "dynamically in the Linux program (Debian's libstdc++6 and libgcc-s1). They are "
               "under the GNU General Public License, version 3 or later (its text is in "
               "COPYING), with version 3.1 of the GCC Runtime Library Exception.",
        "package": "gcc-mingw-w64-base",
        "lines": [("The following runtime libraries are licensed", " - libvtv"),
                  ("GCC RUNTIME LIBRARY EXCEPTION", "presumption that third-party software")],
    },
]


def Paragraphs(path):
    text = path.read_text(encoding="utf-8")
    return [p.strip("\n") for p in re.split(r"\n[ \t]*\n", text) if p.strip()]


def FirstField(paragraph, name):
    match = re.match(rf"{name}:[ \t]*(\S*)", paragraph)
    return match.group(1) if match else None


def Quoted(path, entry):
    parts = []
    paragraphs = Paragraphs(path)
    for pattern in entry.get("files", []):
        found = [p for p in paragraphs if FirstField(p, "Files") == pattern]
        if not found:
            sys.exit(f"third-party-notices.py: no 'Files: {pattern}' in {path}")
        parts.append(found[0])
    for name in entry.get("licenses", []):
        found = [p for p in paragraphs if p.startswith(f"License: {name}\n")]
        if found:
            parts.append(found[0])
        elif not any(re.search(rf"^License: {re.escape(name)}\b", part, re.M) for part in parts):
            # Some files give a licence's text inside the paragraph that names its files.
            sys.exit(f"third-party-notices.py: no 'License: {name}' in {path}")
    lines = path.read_text(encoding="utf-8").splitlines()
    for first, last in entry.get("lines", []):
        start = next(i for i, line in enumerate(lines) if line.startswith(first))
        end = next(i for i in range(start, len(lines)) if lines[i].startswith(last))
        parts.append("\n".join(lines[start:end + 1]))
    return parts


def main():
    out = []
    out.append("Sorvel: third-party notices")
    out.append("===========================")
    out.append("")
    out.append(
        "Sorvel is free software: you can redistribute it and/or modify it under the terms of\n"
        "the GNU General Public License as published by the Free Software Foundation, either\n"
        "version 3 of the License, or (at your option) any later version\n"
        "(GPL-3.0-or-later). Its full text is in COPYING (COPYING.txt beside Sorvel.exe;\n"
        "/usr/share/common-licenses/GPL-3 on Debian).\n"
        "\n"
        "The release files (the .deb, the Windows installer and the portable zip) link or\n"
        "compile in the libraries below. For each: where it is used, and its copyright\n"
        "notice and licence as Debian's copyright file for it states them\n"
        "(/usr/share/doc/<package>/copyright on Debian 12).\n"
        "\n"
        "GoogleTest, Google Benchmark, cpp-httplib and the other tools used to build and test\n"
        "Sorvel are in none of the release files.")
    out.append("")
    for number, entry in enumerate(LIBRARIES, 1):
        out.append(textwrap.fill(entry["title"], width=80, initial_indent=f"  {number}. ",
                                 subsequent_indent="     "))
    for number, entry in enumerate(LIBRARIES, 1):
        path = DOC / entry["package"] / "copyright"
        out.append("")
        out.append("")
        heading = f"{number}. {entry['title']}"
        out.append(heading)
        out.append("-" * len(heading))
        out.append("")
        out.append(textwrap.fill(entry["use"], width=80))
        out.append("")
        out.append(f"From {path}:")
        for part in Quoted(path, entry):
            out.append("")
            out.append(part)
        for name in entry.get("full", []):
            out.append("")
            out.append(f"The full text of {name}, from {LICENSES / name}:")
            out.append("")
            out.append((LICENSES / name).read_text(encoding="utf-8").rstrip("\n"))
    text = "\n".join(out) + "\n"
    sys.stdout.write(re.sub(r"[ \t]+\n", "\n", text))


if __name__ == "__main__":
    main()
