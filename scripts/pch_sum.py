#!/usr/bin/python3
"""Compiler launcher of the targets that make the precompiled headers: runs the compile,
and beside each precompiled header it makes (<header>.pch) writes <header>.pch.sum, the
checksum that ccache takes in its place (CCACHE_PCH_EXTSUM, set by tarvell_build).

A clang precompiled header holds the absolute paths of its header and of its folder, so
the same header made in two clones of the checkout differs in those bytes, and ccache,
which hashes it into the key of every file compiled with it, would take nothing compiled
in another clone. The checksum stands for what the precompiled header is made from: the
compile command and the contents of every file it read (the dependency file the compile
writes), both with the checkout's and the build folder's paths written as placeholders,
and the compiler itself. Equal checksums mean the same precompiled header but for those
paths; any other change makes a new checksum.

No checksum is left behind a failed compile or one whose dependency file cannot be read:
ccache then hashes the precompiled header itself, as without this launcher.

usage: pch_sum.py <checkout> <build-folder> <launcher and compile command...>
"""

import hashlib
import os
import shutil
import subprocess
import sys


def option_value(command, option):
    """The argument after the last <option> in command, or None."""
    value = None
    for i, argument in enumerate(command[:-1]):
        if argument == option:
            value = command[i + 1]
    return value


def dependencies(path):
    """The files a Makefile-style dependency file names as prerequisites."""
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read().replace("\\\n", " ")
    _, _, prerequisites = text.partition(": ")
    files = []
    current = ""
    escaped = False
    for character in prerequisites:
        if escaped:
            current += character
            escaped = False
        elif character == "\\":
            escaped = True
        elif character.isspace():
            if current:
                files.append(current)
            current = ""
        else:
            current += character
    if current:
        files.append(current)
    return files


def file_digest(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def checksum(top, build, command, depfile):
    def placeholders(text):
        # The build folder first: it may lie inside the checkout.
        return text.replace(build, "<build>").replace(top, "<checkout>")

    digest = hashlib.sha256()
    for argument in command:
        digest.update(placeholders(argument).encode("utf-8", "surrogateescape") + b"\0")
    compilers = [a for a in command if os.path.basename(a) != "ccache"]
    compiler = shutil.which(compilers[0]) if compilers else None
    if compiler:
        compiler = os.path.realpath(compiler)
        status = os.stat(compiler)
        digest.update(f"{compiler} {status.st_size} {status.st_mtime_ns}\n".encode())
    for dependency in dependencies(depfile):
        name = placeholders(os.path.abspath(dependency))
        digest.update(f"{name} {file_digest(dependency)}\n".encode("utf-8", "surrogateescape"))
    return digest.hexdigest()


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    top = os.path.abspath(sys.argv[1])
    build = os.path.abspath(sys.argv[2])
    command = sys.argv[3:]
    output = option_value(command, "-o")
    if not output or not output.endswith(".pch"):
        os.execvp(command[0], command)

    sum_path = output + ".sum"
    try:
        os.remove(sum_path)
    except FileNotFoundError:
        pass
    status = subprocess.call(command)
    if status != 0:
        sys.exit(status if status > 0 else 128 - status)
    depfile = option_value(command, "-MF")
    try:
        text = checksum(top, build, command, depfile) + "\n"
    except (OSError, TypeError) as error:
        print(f"pch_sum.py: no checksum for {output}: {error}", file=sys.stderr)
        return
    temporary = sum_path + ".tmp"
    with open(temporary, "w") as f:
        f.write(text)
    os.replace(temporary, sum_path)


if __name__ == "__main__":
    main()
