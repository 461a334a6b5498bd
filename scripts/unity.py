#!/usr/bin/python3
"""Unity batches: which C++ files of a library are compiled together as one translation
unit (cmake/TarvellCompile.cmake asks at configure time), and a check of the batches that
a build has (a test of the suite).

The files of a batch are compiled as one translation unit, in the order the batch
includes them, so a file's own names (what it declares in an anonymous namespace or as
static, its constants and types at namespace scope, its macros) and its using-directives
are seen by the files after it. A function of one file that a later file calls by the
same name could be chosen by overload resolution over the one the later file means,
without a word from the compiler. So two files go into one batch only when neither uses a
name of the other's own, and a file with a using-directive at namespace scope goes last
in its batch.

usage:
  unity.py plan <source-dir> <batch-size> <list-file>
      <list-file> has one line per target, "<target> <file> <file>...", the files relative
      to <source-dir>; prints one line per batch, "<target> <file> <file>...".
  unity.py check <build-dir> [<source-dir>]
      checks the batches of <build-dir>/unity/*.cpp against the files as they are now;
      exits 1 and names each file that sees a name of an earlier file of its batch.
"""

import os
import re
import sys

TOKEN = re.compile(r"[A-Za-z_]\w*|::|\S")
IDENTIFIER = re.compile(r"[A-Za-z_]\w*$")
NOT_NAMES = {"if", "for", "while", "switch", "return", "sizeof", "decltype", "static_cast",
             "const_cast", "reinterpret_cast", "dynamic_cast", "alignof", "noexcept",
             "operator", "throw", "new", "delete", "catch", "static_assert", "template",
             "const", "constexpr", "static", "inline", "volatile", "unsigned", "signed",
             "int", "long", "short", "char", "bool", "float", "double", "void", "auto"}


def strip(text):
    """The text without comments and without the contents of string and character
    literals, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            out.append(" " + "\n" * text.count("\n", i, n if j < 0 else j))
            i = n if j < 0 else j + 2
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            out.append('""')
            i = n if end < 0 else end + len(m.group(1)) + 2
        elif c in "\"'" and not (c == "'" and i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


class Source:
    """What one file brings into a batch: its own names, whether it has a
    using-directive at namespace scope, and the identifiers it uses."""

    def __init__(self, path):
        with open(path, encoding="utf-8", errors="replace") as source:
            text = strip(source.read())
        self.own = set()
        self.usings = []
        code_lines = []
        for line in text.splitlines():
            stripped = line.strip()
            if stripped.startswith("#"):
                m = re.match(r"#\s*define\s+(\w+)", stripped)
                if m:
                    self.own.add(m.group(1))
                m = re.match(r"#\s*undef\s+(\w+)", stripped)
                if m:
                    self.own.discard(m.group(1))
                code_lines.append("")
            else:
                code_lines.append(line)
        tokens = TOKEN.findall("\n".join(code_lines))
        self.used = {t for t in tokens if IDENTIFIER.match(t)}
        self._declarations(tokens)

    def _declarations(self, tokens):
        scopes = []      # "ns", "anon" or "other" for each open brace
        statement = []   # tokens of the current declaration at namespace scope
        for token in tokens:
            at_namespace_scope = all(kind != "other" for kind in scopes)
            if token == "{":
                if at_namespace_scope:
                    if statement[:1] == ["namespace"] or statement[:2] == ["inline", "namespace"]:
                        named = len([t for t in statement if IDENTIFIER.match(t)]) > (2 if statement[0] == "inline" else 1)
                        scopes.append("ns" if named else "anon")
                        statement = []
                        continue
                    if statement[:1] == ["extern"] and len(statement) == 2:
                        scopes.append("ns")  # extern "C" {
                        statement = []
                        continue
                    self._declare(statement, scopes)
                scopes.append("other")
                statement = []
            elif token == "}":
                if scopes:
                    scopes.pop()
                statement = []
            elif token == ";":
                if at_namespace_scope:
                    if statement[:2] == ["using", "namespace"]:
                        self.usings.append(" ".join(statement).replace(" :: ", "::"))
                    else:
                        self._declare(statement, scopes)
                statement = []
            elif at_namespace_scope:
                statement.append(token)

    def _declare(self, statement, scopes):
        """Adds the name that a declaration at namespace scope gives the file alone."""
        if not statement or statement[0] in ("using", "typedef", "friend", "template", "extern"):
            if statement[:1] == ["using"] and len(statement) > 2 and statement[2] == "=" and "anon" in scopes:
                self.own.add(statement[1])
            if statement[:1] == ["typedef"] and "anon" in scopes and IDENTIFIER.match(statement[-1]):
                self.own.add(statement[-1])
            return
        private = "anon" in scopes
        if statement[0] in ("class", "struct", "union", "enum"):
            names = [t for t in statement[1:] if IDENTIFIER.match(t) and t not in ("class", "struct", "final")]
            if names and (private or not scopes):
                self.own.add(names[0])
            return
        cut = len(statement)
        for stop in ("(", "=", "[", "{", ":"):
            if stop in statement:
                cut = min(cut, statement.index(stop))
        head = statement[:cut]
        if not head or not IDENTIFIER.match(head[-1]) or head[-1] in NOT_NAMES:
            return
        if len(head) >= 2 and head[-2] == "::":
            return  # something declared elsewhere, defined here
        is_function = cut < len(statement) and statement[cut] == "("
        if private or "static" in head or (not is_function and ("const" in head or "constexpr" in head)):
            self.own.add(head[-1])


def sees(later, earlier):
    """The names of <earlier> that <later> would see in one batch after it."""
    return sorted(earlier.own & later.used)


def plan(source_dir, size, list_file):
    with open(list_file, encoding="utf-8") as lines:
        for line in lines:
            fields = line.split()
            if not fields:
                continue
            target, files = fields[0], fields[1:]
            sources = {f: Source(os.path.join(source_dir, f)) for f in files}
            batches = []
            for f in files:
                s = sources[f]
                for batch in batches:
                    if len(batch) >= size or (s.usings and any(sources[o].usings for o in batch)):
                        continue
                    if any(sees(s, sources[o]) or sees(sources[o], s) for o in batch):
                        continue
                    batch.append(f)
                    break
                else:
                    batches.append([f])
            for batch in batches:
                # A using-directive reaches only the files after it.
                batch.sort(key=lambda f: bool(sources[f].usings))
                print(target, " ".join(batch))
    return 0


def check(build_dir, source_dir):
    unity_dir = os.path.join(build_dir, "unity")
    batches = sorted(f for f in os.listdir(unity_dir) if f.endswith(".cpp")) if os.path.isdir(unity_dir) else []
    problems = []
    for batch in batches:
        with open(os.path.join(unity_dir, batch), encoding="utf-8") as unity:
            files = re.findall(r'^#include "([^"]+)"', unity.read(), re.M)
        seen = []
        for position, f in enumerate(files):
            path = os.path.join(source_dir, f)
            if not os.path.exists(path):
                continue
            s = Source(path)
            for earlier, e in seen:
                for name in sees(s, e):
                    problems.append(f"{batch}: {f} uses {name}, a name of {earlier}'s own")
            if position < len(files) - 1:
                for using in s.usings:
                    problems.append(f"{batch}: {f} has '{using}', which the files after it see")
            seen.append((f, s))
    for problem in problems:
        print(problem)
    print(f"{len(batches)} unity batches checked, {len(problems)} problems"
          + (" (configure again to batch the files anew)" if problems else ""))
    return 1 if problems else 0


def main():
    if len(sys.argv) >= 5 and sys.argv[1] == "plan":
        return plan(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    if len(sys.argv) >= 3 and sys.argv[1] == "check":
        source_dir = sys.argv[3] if len(sys.argv) > 3 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        return check(sys.argv[2], source_dir)
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
