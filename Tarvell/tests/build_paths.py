#!/usr/bin/python3
"""No binary of the instrument names the build machine's folders.

Faults are logged with their source file (__FILE__), and assertions and the toolkit's
message context name it too. The build maps the checkout's folder out of those names, so
that a log line reads "Tarvell/core/AlignerModel.cpp:123: ..." whatever the machine (built
through ccache, which hands the compiler paths relative to the build folder, it reads
"../Tarvell/core/AlignerModel.cpp:123: ..."). Two checks:

1. One program source that logs with __FILE__ is compiled again exactly as the build
   compiles it, but straight with the compiler: ccache hands the compiler paths relative
   to the build folder and would hide a missing map. Its object must hold the source's
   name from the top of the checkout and no absolute path of the checkout.
2. The program and the libraries it loads from the build tree hold no path of the checkout
   in what is loaded at run time. Left aside: debug information (not loaded), the dynamic
   string table (the build tree's run path, which the linker writes so that the program
   runs from the build tree) and, in a sanitizer build, the names of source files that the
   sanitizers keep for their reports, as debug information does.

Usage: build_paths.py <source folder> <build folder> <program> <program source>
(the program source relative to the source folder).
"""

import json
import os
import shlex
import struct
import subprocess
import sys
import tempfile

SHF_ALLOC = 0x2
# Loaded, but written by the linker: the run path into the build tree.
LINKER_SECTIONS = {".dynstr"}


def sections(path):
    """(name, bytes) of every section of a 64-bit little-endian ELF file that is loaded."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        raise ValueError(f"{path}: not a 64-bit little-endian ELF file")
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)

    def header(i):
        # name, type, flags, address, offset, size
        return struct.unpack_from("<IIQQQQ", data, shoff + i * shentsize)

    names_offset = header(shstrndx)[4]
    result = []
    for i in range(shnum):
        name_index, kind, flags, _, offset, size = header(i)
        end = data.index(b"\0", names_offset + name_index)
        name = data[names_offset + name_index:end].decode()
        nobits = kind == 8
        if flags & SHF_ALLOC and not nobits:
            result.append((name, data[offset:offset + size]))
    return result


def strings_naming(path, folder, skip=LINKER_SECTIONS):
    """The NUL-terminated texts of the loaded sections of path that hold folder."""
    needle = folder.encode()
    found = []
    for name, data in sections(path):
        if name in skip:
            continue
        start = data.find(needle)
        while start >= 0:
            begin = data.rfind(b"\0", 0, start) + 1
            end = data.find(b"\0", start)
            end = len(data) if end < 0 else end
            found.append((name, data[begin:end].decode(errors="replace")))
            start = data.find(needle, end)
    return found


def dynamic_entries(path):
    """NEEDED libraries and RUNPATH/RPATH folders of an ELF file (through readelf)."""
    out = subprocess.run(["readelf", "-d", "-W", path], check=True, capture_output=True, text=True).stdout
    needed, runpath = [], []
    for line in out.splitlines():
        if "(NEEDED)" in line:
            needed.append(line.split("[", 1)[1].rsplit("]", 1)[0])
        elif "(RUNPATH)" in line or "(RPATH)" in line:
            runpath += line.split("[", 1)[1].rsplit("]", 1)[0].split(":")
    return needed, runpath


def sanitized(path):
    needed, _ = dynamic_entries(path)
    return any(lib.startswith(("libasan", "libubsan")) for lib in needed)


def built_libraries(program, build):
    """The libraries the program loads from the build tree, and theirs, once each."""
    seen, queue = [], [program]
    while queue:
        binary = queue.pop()
        needed, runpath = dynamic_entries(binary)
        for lib in needed:
            for folder in runpath:
                candidate = os.path.join(folder, lib)
                if candidate.startswith(build + "/") and os.path.isfile(candidate):
                    if candidate not in seen:
                        seen.append(candidate)
                        queue.append(candidate)
                    break
    return seen


def compile_probe(build, source, name, output):
    """Compiles source (name, from the top of the checkout) with its build command, without
    ccache and the sanitizers."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    entry = next((e for e in commands if e["file"] == source), None)
    if entry is None:
        # Compiled in a unity batch: the batch that includes it is compiled instead, and
        # the source's __FILE__ is the name it is included by, mapped as the source's own.
        batches = os.path.join(build, "unity")
        included = f'#include "{name}"'
        for e in commands:
            if os.path.dirname(e["file"]) == batches:
                with open(e["file"]) as batch:
                    if included in batch.read().splitlines():
                        entry = e
                        break
    if entry is None:
        raise SystemExit(f"no compile command for {source}")
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    if os.path.basename(words[0]) == "ccache":
        words = words[1:]
    words = without_precompiled_headers(words)
    probe, skip = [], False
    for word in words:
        if skip:
            skip = False
            continue
        if word in ("-o", "-MT", "-MF", "-MQ"):
            skip = True
            continue
        if word.startswith("-fsanitize") or word in ("-MD", "-MMD"):
            continue
        probe.append(word)
    # Neither optimisation nor debug information changes the names; leaving them out is quicker.
    subprocess.run(probe + ["-O0", "-g0", "-o", output], cwd=entry["directory"], check=True)


def without_precompiled_headers(words):
    """The compile command without its precompiled headers: they were made with the build's
    optimisation, which the probe leaves out, and the sources include what they use."""
    kept, i = [], 0
    while i < len(words):
        word = words[i]
        # clang: -Xclang -include-pch -Xclang <pch> -Xclang -include -Xclang <header>
        if word == "-Xclang" and words[i + 1:i + 2] in (["-include-pch"], ["-include"]) \
                and words[i + 2:i + 3] == ["-Xclang"]:
            i += 4
            continue
        # GCC: -include <header>, beside which it finds the precompiled one
        if word == "-include" and "cmake_pch" in "".join(words[i + 1:i + 2]):
            i += 2
            continue
        if word != "-Winvalid-pch":
            kept.append(word)
        i += 1
    return kept


def main():
    source_dir, build_dir, program, probe_source = sys.argv[1:5]
    source_dir = os.path.realpath(source_dir)
    build_dir = os.path.realpath(build_dir)
    failures = []

    with tempfile.TemporaryDirectory() as scratch:
        probe = os.path.join(scratch, "probe.o")
        compile_probe(build_dir, os.path.join(source_dir, probe_source), probe_source, probe)
        named = [text for _, data in sections(probe) for text in data.split(b"\0")
                 if text == probe_source.encode()]
        if not named:
            failures.append(f"{probe_source} compiled straight holds no \"{probe_source}\": "
                            "is __FILE__ still used, and mapped?")
        for section, text in strings_naming(probe, source_dir):
            failures.append(f"{probe_source} compiled straight: {section}: {text}")

    binaries = [program] + built_libraries(program, build_dir)
    for binary in binaries:
        reports_sources = sanitized(binary)
        for section, text in strings_naming(binary, source_dir):
            if reports_sources and os.path.isfile(text):
                continue
            failures.append(f"{os.path.relpath(binary, build_dir)}: {section}: {text}")

    print(f"checked {probe_source} compiled straight and {len(binaries)} binaries "
          f"({', '.join(os.path.basename(b) for b in binaries)})")
    for failure in failures:
        print("names the build machine's folder:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
