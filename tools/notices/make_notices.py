#!/usr/bin/env python3
"""Writes client/notices/THIRD-PARTY-NOTICES.txt: the notices of everything the plug-in binary
compiles in (JUCE and the VST3 SDK it carries, the embedded typefaces) and links (libsodium and
the system libraries below, kept by hand in step with what `readelf -d` lists as NEEDED for the
VST3 and the LV2), with licence texts taken from the typeface files in resources/brand and from
Debian's copyright files on this machine.

Usage: tools/notices/make_notices.py [output]
"""
import pathlib
import re
import sys
import textwrap

ROOT = pathlib.Path(__file__).resolve().parents[2]
DOC = pathlib.Path("/usr/share/doc")
LICENSES = pathlib.Path("/usr/share/common-licenses")
JUCE = pathlib.Path("/usr/share/juce/modules")
RULE = "=" * 78


def dep5_licence(package, name):
    """The body of the first 'License: name' paragraph with text in a Debian copyright file."""
    lines = (DOC / package / "copyright").read_text(encoding="utf-8", errors="replace").splitlines()
    for i, line in enumerate(lines):
        if line.strip() != "License: " + name:
            continue
        body = []
        for follow in lines[i + 1:]:
            if not follow.startswith(" "):
                break
            text = follow[1:]
            body.append("" if text.strip() == "." else text)
        if body:
            return "\n".join(body).strip("\n")
    raise SystemExit(f"no licence text '{name}' in {package}")


def juce_isc():
    """The ISC paragraph of juce_core's header, without its comment frame."""
    header = (JUCE / "juce_core" / "juce_core.h").read_text(encoding="utf-8")
    block = header.split("*/")[0]
    start = block.index("The code included in this file")
    end = block.index("DISCLAIMED.") + len("DISCLAIMED.")
    return textwrap.dedent("   " + block[start:end])


def ascii_only(text):
    replacements = {"\u2018": "'", "\u2019": "'", "\u201c": '"', "\u201d": '"', "\u2013": "-", "\u2014": "--",
                    "\u00a9": "(c)", "\u00fc": "ue", "\u00e9": "e", "\u00f6": "oe", "\u00e4": "ae", "\u2022": "*",
                    "\u00a0": " ", "\ufeff": ""}
    for k, v in replacements.items():
        text = text.replace(k, v)
    return text.encode("ascii", "replace").decode("ascii").replace("\r\n", "\n")


def section(number, name, licence, body):
    head = f"{number}. {name} -- {licence}"
    return f"{RULE}\n{head}\n{RULE}\n\n{body.strip()}\n\n{RULE}\nEnd of {number}. {name}\n{RULE}\n"


COMPONENTS = [
    ("JUCE 7.0.5", "GNU GPL v3; juce_core, juce_events, juce_audio_basics, juce_audio_devices also ISC",
     lambda: textwrap.dedent("""\
        Copyright (c) 2015-2023 Raw Material Software Ltd.

        The plug-in is built with the JUCE framework as distributed by Debian
        (juce-modules-source 7.0.5). JUCE is used here under the GNU General Public
        License version 3, reproduced in full in section 14. The modules juce_core,
        juce_events, juce_audio_basics and juce_audio_devices are also available under
        the ISC licence:

        """) + juce_isc()),
    ("VST3 SDK (as carried by JUCE)", "GNU GPL v3 or the Steinberg VST3 License; base/ BSD 3-Clause",
     lambda: "VST is a trademark of Steinberg Media Technologies GmbH.\n"
             "Copyright (c) 2018-2021 Steinberg Media Technologies GmbH. All Rights Reserved.\n\n"
             "The parts of the SDK that JUCE's VST3 wrapper compiles in (pluginterfaces, base,\n"
             "public.sdk) are used under the GNU General Public License version 3 (section 14).\n\n"
             + (JUCE / "juce_audio_processors/format_types/VST3_SDK/LICENSE.txt").read_text(encoding="utf-8")
             + "\nThe files under base/ carry this licence:\n\n" + dep5_licence("juce-modules-source", "BSD-3-clause")
             + "\n\nThe PreSonus plug-in extension interfaces that the wrapper includes\n"
               "(pslextensions) are in the public domain."),
    ("LV2 headers (as carried by JUCE)", "ISC",
     lambda: "Copyright (c) 2006-2022 Steve Harris, David Robillard and the LV2 authors.\n\n"
             "The LV2 build of the plug-in compiles in the LV2 headers published at lv2plug.in.\n\n"
             + dep5_licence("juce-modules-source", "ISC")),
    ("JSON for Modern C++ (nlohmann/json)", "MIT",
     lambda: "Copyright (c) 2013-2022 Niels Lohmann <https://nlohmann.me>.\n"
             "Copyright (c) 2009 Florian Loitsch (to_chars).\n"
             "Copyright (c) 2008-2009 Bjoern Hoehrmann <bjoern@hoehrmann.de> (UTF-8 decoder).\n\n"
             "Reads the faceplate and theme descriptions and other JSON documents.\n\n"
             + dep5_licence("nlohmann-json3-dev", "Expat")),
    ("pugixml", "MIT",
     lambda: "Copyright (c) 2006-2022 Arseny Kapoulkine <arseny.kapoulkine@gmail.com>.\n"
             "Copyright (c) 2003 Kristen Wegner <kristen@tima.net>.\n\n"
             "Reads the plug-in's state and preset files; linked statically.\n\n"
             + dep5_licence("libpugixml-dev", "Expat")),
    ("libsodium", "ISC",
     lambda: "Copyright (c) 2013-2017 Frank Denis <j at pureftpd dot org>\n\n"
             "Linked by the update checker to verify the signed update list.\n\n"
             + dep5_licence("libsodium23", "ISC")),
    ("DM Sans typeface", "SIL Open Font License 1.1",
     lambda: "Embedded: DMSans-Regular.ttf and DMSans-Bold.ttf.\n\n"
             + (ROOT / "resources/brand/files/DMSans-OFL.txt").read_text(encoding="utf-8")),
    ("Roboto Condensed typeface", "Apache License 2.0",
     lambda: "Copyright 2011 Google Inc. All Rights Reserved.\n"
             "Embedded: RobotoCondensed-Regular.ttf and RobotoCondensed-Bold.ttf.\n\n"
             + (ROOT / "resources/brand/files/RobotoCondensed-Apache-2.0.txt").read_text(encoding="utf-8")),
    ("libcurl (system library)", "curl licence",
     lambda: "Copyright (c) 1996-2022 Daniel Stenberg, <daniel@haxx.se>, and many contributors.\n\n"
             + dep5_licence("libcurl4", "curl")),
    ("libpng (system library)", "libpng licence (PNG Reference Library License v2)",
     lambda: "Copyright (c) 1995-2022 The PNG Reference Library Authors.\n\n" + dep5_licence("libpng16-16", "libpng")),
    ("libjpeg-turbo (system library)", "IJG licence, BSD 3-Clause, zlib",
     lambda: "Copyright (c) 1991-2020 Thomas G. Lane, Guido Vollbeding.\n"
             "Copyright (c) 2009-2022 D. R. Commander and the libjpeg-turbo authors.\n\n"
             "This software is based in part on the work of the Independent JPEG Group.\n\n"
             + dep5_licence("libjpeg62-turbo", "BSD-BY-LC-NE") + "\n\n"
             + dep5_licence("libjpeg62-turbo", "BSD-3-clause") + "\n\n"
             + dep5_licence("libjpeg62-turbo", "Zlib")),
    ("FreeType (system library)", "FreeType License",
     lambda: "Copyright (c) 1996-2022 David Turner, Robert Wilhelm and Werner Lemberg.\n"
             "Portions of this software are copyright (c) The FreeType Project\n"
             "(www.freetype.org). All rights reserved.\n\n" + dep5_licence("libfreetype6", "FTL")),
    ("zlib (system library)", "zlib licence",
     lambda: "Copyright (c) 1995-2022 Jean-loup Gailly and Mark Adler.\n\n" + dep5_licence("zlib1g", "Zlib")),
    ("GNU C and C++ runtime (system libraries)",
     "GNU GPL v3 with the GCC Runtime Library Exception; glibc: GNU LGPL v2.1",
     lambda: "libstdc++ and libgcc_s: Copyright (c) Free Software Foundation, Inc.\n"
             "glibc (libc, libm): Copyright (c) Free Software Foundation, Inc. and others.\n\n"
             "GCC RUNTIME LIBRARY EXCEPTION\n\n" + gcc_exception()
             + "\n\n" + "-" * 78 + "\nGNU GENERAL PUBLIC LICENSE, Version 3\n\n" + (LICENSES / "GPL-3").read_text(encoding="utf-8")
             + "\n\n" + "-" * 78 + "\nGNU LESSER GENERAL PUBLIC LICENSE, Version 2.1\n\n" + (LICENSES / "LGPL-2.1").read_text(encoding="utf-8")),
]


def gcc_exception():
    """Version 3.1 of the exception, as Debian's gcc-12-base copyright file quotes it."""
    text = (DOC / "gcc-12-base" / "copyright").read_text(encoding="utf-8")
    start = text.index("GCC RUNTIME LIBRARY EXCEPTION")
    end = text.index("requirements of the license of GCC.", start) + len("requirements of the license of GCC.")
    return text[start:end].split("\n", 1)[1].strip()


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "client/notices/THIRD-PARTY-NOTICES.txt"
    parts = ["BK-T2 -- third-party notices", "",
             "BK-T2 Velm EQ contains, or is linked with, the open-source software and typefaces",
             "listed below. Their licences require the following notices. Components 1 to 5 are",
             "compiled into the plug-in and 7 and 8 are embedded in it; libsodium (6) and",
             "components 9 to 14 are shared libraries of the operating system that the plug-in",
             "loads at run time.", "", "Contents", ""]
    for i, (name, licence, _) in enumerate(COMPONENTS, 1):
        parts.append(f"  {i:2}. {name} -- {licence}")
    parts.append("")
    text = "\n".join(parts) + "\n"
    for i, (name, licence, body) in enumerate(COMPONENTS, 1):
        text += "\n" + section(i, name, licence, body())
    out.write_text(ascii_only(text), encoding="ascii")
    print(out, len(text.splitlines()), "lines")


main()
