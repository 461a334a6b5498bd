#!/usr/bin/python3
"""Unity batches: which C++ files of a library are compiled together as one translation
unit (cmake/TarvellCompile.cmake asks at configure time), and a check of the batches that
a build has (a test of the suite).

The files of a batch are compiled as one translation unit, in the order the batch
includes them, so everything a file declares at namespace scope, its macros, its
using-directives and the headers it includes are seen by the files after it. Two helpers
of the same name in two files then clash: a redefinition the compiler reports, or, worse,
an overload that a later file's call chooses without a word from the compiler.

So a file's own names are every name it declares at namespace scope, whatever the kind
and whatever the linkage: functions, variables and constants, classes, enumerations and
their enumerators, templates, type aliases and typedefs, using-declarations, namespace
aliases and macros, in anonymous namespaces and outside them. Left out are only what
cannot clash: definitions of what a header declares (by a qualified name, as
Class::Method, or a function or variable in the namespace where a header that the file
includes declares it), forward declarations of classes and extern declarations. A file
whose declarations at namespace scope this reading cannot take apart (a macro used as a
declaration, say) is compiled alone.

Two files go into one batch only when neither uses (names anywhere in its code or its
preprocessor lines) an own name of the other or a name declared in the project headers
that the other includes (a header that one file includes and the other does not is seen
by both in a batch). A file with a using-directive at namespace scope goes last in its
batch, and a batch has at most one.

usage:
  unity.py plan <source-dir> <batch-size> <list-file>
      <list-file> has one line per target, "<target> <file> <file>...", the files relative
      to <source-dir>; prints one line per batch, "<target> <file> <file>...".
  unity.py check <build-dir> [<source-dir>]
      checks the batches of <build-dir>/unity/*.cpp against the files as they are now;
      exits 1 and names each pair of files of a batch that could clash.
"""

import os
import re
import sys

TOKEN = re.compile(r"[A-Za-z_]\w*|::|\S")
IDENTIFIER = re.compile(r"[A-Za-z_]\w*$")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
INCLUDE_LINE = re.compile(r"#\s*include\b")
# Words that are never the name a declaration declares.
KEYWORDS = {"alignas", "alignof", "asm", "auto", "bool", "break", "case", "catch", "char",
            "char16_t", "char32_t", "class", "const", "const_cast", "constexpr", "continue",
            "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
            "explicit", "export", "extern", "false", "final", "float", "for", "friend", "goto",
            "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "nullptr",
            "operator", "override", "private", "protected", "public", "register",
            "reinterpret_cast", "return", "short", "signed", "sizeof", "static", "static_assert",
            "static_cast", "struct", "switch", "template", "this", "thread_local", "throw",
            "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using",
            "virtual", "void", "volatile", "wchar_t", "while"}
SPECIFIERS = {"static", "inline", "constexpr", "const", "volatile", "thread_local", "extern",
              "mutable", "register"}
# Stands for the names of a file that is compiled alone: it clashes with every file.
ALONE = "<alone>"


def strip(text):
    """The text without comments and without the contents of string and character
    literals, lines kept, and with continued lines (a backslash at the end) joined."""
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
    return re.sub(r"\\\n", " ", "".join(out))


def matching(tokens, start, opening, closing):
    """The index of the token that closes the bracket at tokens[start], or len(tokens)."""
    depth = 0
    for i in range(start, len(tokens)):
        if tokens[i] == opening:
            depth += 1
        elif tokens[i] == closing:
            depth -= 1
            if depth == 0:
                return i
    return len(tokens)


class Source:
    """What one file brings into a batch: the names it declares at namespace scope, its
    using-directives there, the identifiers it uses and the headers it includes.

    `own` holds the names that are the file's own whatever other files declare: what it
    declares in an anonymous namespace or as static or inline, types, enumerators,
    templates, aliases and macros. `external` holds the functions and variables it
    declares outside an anonymous namespace without static, each with the namespace it is
    in: they are the file's own too, unless a header the file includes declares them in
    the same namespace (a function of the header, defined here). A file whose
    declarations cannot be taken apart has the reason in `unreadable`."""

    def __init__(self, path):
        with open(path, encoding="utf-8", errors="replace") as source:
            raw = source.read()
        text = strip(raw)
        self.own = set()
        self.external = {}  # (namespace, name) -> own names
        self.usings = []
        # (Read before the literals go: a commented-out include counts too.)
        self.includes = [os.path.basename(name) for name in INCLUDE.findall(raw)]
        self.unreadable = None
        self.used = set()
        code_lines = []
        for line in text.splitlines():
            stripped = line.strip()
            if stripped.startswith("#"):
                if not INCLUDE_LINE.match(stripped):
                    m = re.match(r"#\s*(define|undef)\s+(\w+)", stripped)
                    if m and m.group(1) == "define":
                        self.own.add(m.group(2))
                    elif m:
                        self.own.discard(m.group(2))
                    # What a directive names (a macro's body among it) is used here.
                    self.used.update(t for t in TOKEN.findall(stripped[1:])[1:] if IDENTIFIER.match(t))
                code_lines.append("")
            else:
                code_lines.append(line)
        tokens = TOKEN.findall("\n".join(code_lines))
        self.used.update(t for t in tokens if IDENTIFIER.match(t))
        self._namespaces = []  # the namespaces around the declaration read: a name, "" or None (anonymous)
        self._read_namespace_scope(tokens)

    def _cannot_read(self, statement):
        if not self.unreadable:
            self.unreadable = " ".join(statement[:12])

    def _read_namespace_scope(self, tokens):
        # For each open brace: "namespace", "type" (a class or scoped enumeration defined at
        # namespace scope), "enum" (an unscoped one), "init" (an initialiser or a lambda
        # within a declaration) or "other".
        scopes = []
        statement = []   # the tokens of the declaration being read at namespace scope
        after_body = False  # the statement continues a class or enumeration body: "} name;"
        enum_expects_name = False
        enum_depth = 0   # parentheses open inside an enumerator's value
        for token in tokens:
            at_namespace_scope = all(kind == "namespace" for kind in scopes)
            if scopes and scopes[-1] == "enum" and all(kind == "namespace" for kind in scopes[:-1]):
                # The enumerators of an unscoped enumeration belong to the enclosing scope.
                if token in "([":
                    enum_depth += 1
                elif token in ")]":
                    enum_depth -= 1
                elif token == "," and enum_depth == 0:
                    enum_expects_name = True
                    continue
                elif enum_expects_name and IDENTIFIER.match(token):
                    self.own.add(token)
                if token != "}":
                    enum_expects_name = False
                    continue
            if token == "{":
                if not at_namespace_scope:
                    scopes.append("other")
                elif self._initialiser_ahead(statement):
                    # A lambda's body or a member's initialiser inside the declaration.
                    scopes.append("init")
                elif after_body:
                    # "struct { ... } name[] = { ... };": the names declared, then their value.
                    self._declare_after_body(statement)
                    scopes.append("other")
                    statement = []
                    after_body = False
                elif statement[:1] == ["namespace"] or statement[:2] == ["inline", "namespace"]:
                    names = [t for t in statement if IDENTIFIER.match(t) and t not in ("inline", "namespace")]
                    scopes.append("namespace")
                    self._namespaces.append("::".join(names) if names else None)
                    statement = []
                elif statement == ["extern", '"', '"']:
                    scopes.append("namespace")  # extern "C" {
                    self._namespaces.append("")
                    statement = []
                else:
                    scopes.append(self._declare(statement, body=True))
                    enum_expects_name, enum_depth = True, 0
                    statement = []
            elif token == "}":
                closed = scopes.pop() if scopes else "other"
                if closed == "namespace":
                    self._namespaces.pop()
                if closed != "init" and all(kind == "namespace" for kind in scopes):
                    after_body = closed in ("type", "enum")
                    statement = []
            elif token == ";":
                if at_namespace_scope:
                    if after_body:
                        # "struct { ... } name;" or "enum E { ... } name;": the names declared.
                        self._declare_after_body(statement)
                    elif statement[:2] == ["using", "namespace"]:
                        self.usings.append(" ".join(statement).replace(" :: ", "::"))
                    elif statement:
                        self._declare(statement, body=False)
                    statement = []
                    after_body = False
            elif at_namespace_scope:
                if after_body and not statement and token not in ("*", "&") and not IDENTIFIER.match(token):
                    after_body = False
                statement.append(token)
        if statement or scopes:
            self._cannot_read(statement or ["{"])

    @staticmethod
    def _initialiser_ahead(statement):
        """Whether a brace that follows <statement> opens an initialiser or a lambda within
        it, not the declaration's body: inside parentheses, or in a constructor's member
        initialisers after a member's name ("Class::Class() : m_values{...}, m_b(...) {")."""
        depth, initialisers = 0, False
        for i, t in enumerate(statement):
            if t == "(":
                depth += 1
            elif t == ")":
                depth -= 1
            elif t == ":" and depth == 0 and i > 0 and statement[i - 1] in (")", "noexcept"):
                initialisers = True
        if depth > 0:
            return True
        return initialisers and bool(statement) and (IDENTIFIER.match(statement[-1]) or statement[-1] == ">")

    def _declare_after_body(self, statement):
        cut = len(statement)
        for stop in ("=", "[", "(", "{"):
            if stop in statement:
                cut = min(cut, statement.index(stop))
        self.own.update(t for t in statement[:cut] if IDENTIFIER.match(t) and t not in KEYWORDS)

    def _declare(self, statement, body):
        """Adds the names that a declaration at namespace scope declares. With its body
        ahead, tells what the body is: "type" (a class or scoped enumeration, whose closing
        brace names may follow), "enum" (an unscoped enumeration) or "other"."""
        s = list(statement)
        if not s:
            if body:
                self._cannot_read(["{"])
            return "other"
        # template <...>, as many times as there are, and [[attributes]].
        while True:
            if s[:2] == ["template", "<"]:
                s = s[matching(s, 1, "<", ">") + 1:]
            elif s[:2] == ["[", "["]:
                s = s[matching(s, 0, "[", "]") + 1:]
            else:
                break
        if s[:2] == ["extern", "template"]:
            return "other"  # "extern template class Name<int>;": instantiated elsewhere
        if s[:1] == ["template"]:
            # An explicit instantiation, "template class Name<int>;": only the same one
            # elsewhere clashes with it.
            instance = " ".join(s)
            self.own.add(instance)
            self.used.add(instance)
            return "other"
        if not s:
            self._cannot_read(statement)
            return "other"
        if s[0] in ("static_assert", "_Static_assert"):
            return "other"
        if s[0] == "namespace":
            # namespace alias = other::name;
            if len(s) >= 3 and IDENTIFIER.match(s[1]) and s[2] == "=":
                self.own.add(s[1])
            else:
                self._cannot_read(statement)
            return "other"
        if s[0] == "using":
            if "=" in s:  # using Name = ...;
                self.own.add(s[1])
            elif IDENTIFIER.match(s[-1]):  # using other::Name;
                self.own.add(s[-1])
            else:
                self._cannot_read(statement)
            return "other"
        if s[0] == "typedef":
            if body:
                # typedef struct { ... } Name; the name comes after the body.
                return "enum" if self._unscoped_enum(s) else "type"
            self.own.update(self._typedef_names(s))
            return "other"
        specifiers = set()
        while s and s[0] in SPECIFIERS:
            if s[0] == "extern" and s[1:3] == ['"', '"']:
                s = s[3:]  # extern "C" int f();
                continue
            specifiers.add(s[0])
            s = s[1:]
        if "extern" in specifiers and not body:
            return "other"  # declares what another file defines
        if s[:1] and s[0] in ("class", "struct", "union", "enum"):
            return self._declare_type(s, body)
        self._declare_object(s, statement, bool(specifiers & {"static", "inline", "constexpr"}))
        return "other"

    @staticmethod
    def _unscoped_enum(s):
        return "enum" in s and s[s.index("enum") + 1:s.index("enum") + 2] not in (["class"], ["struct"])

    @staticmethod
    def _typedef_names(s):
        if "(" in s:
            # typedef void (*Name)(int);
            opening = s.index("(")
            names = [t for t in s[opening:matching(s, opening, "(", ")")] if IDENTIFIER.match(t)]
            return names[-1:] if names else [t for t in s if IDENTIFIER.match(t)]
        names = [t for t in s if IDENTIFIER.match(t)]
        return names[-1:]

    def _declare_type(self, s, body):
        """class/struct/union/enum: the name of a definition (a forward declaration
        declares nothing that can clash)."""
        cut = len(s)
        for stop in (":", "<"):
            if stop in s:
                cut = min(cut, s.index(stop))
        head = [t for t in s[1:cut] if t not in ("class", "struct", "final")]
        if head[-2:-1] == ["::"]:
            return "type" if body else "other"  # class Outer::Inner { ... }: declared in a header
        if body or cut < len(s) and s[cut] == "<":
            names = [t for t in head if IDENTIFIER.match(t)]
            if names:
                self.own.add(names[-1])
        if not body:
            return "other"
        return "enum" if self._unscoped_enum(s) else "type"

    def _declare_object(self, s, statement, internal):
        """A function, variable or constant: the name before its parameters, initialiser,
        array bounds or body."""
        if "operator" in s:
            operator = s.index("operator")
            if s[operator - 1:operator] == ["::"]:
                return  # Class::operator==: a member's definition
            # An operator at namespace scope: its own names are what it works on, its
            # parameters' types (any file using them might choose it).
            opening = s.index("(", operator + 2) if "(" in s[operator + 2:] else -1
            if opening < 0:
                self._cannot_read(statement)
                return
            types = set()
            for parameter in " ".join(s[opening + 1:matching(s, opening, "(", ")")]).split(","):
                names = [t for t in parameter.split() if IDENTIFIER.match(t) and t not in KEYWORDS]
                types.update(names[:-1] if len(names) > 1 else names)
            self._add(internal, "".join(s[operator:opening]), types)
            return
        # The first of ( = [ { : , outside template arguments ends the declared name.
        cut, angle = len(s), 0
        for i, t in enumerate(s):
            if t == "<":
                angle += 1
            elif t == ">":
                angle -= 1
            elif angle <= 0 and t in ("(", "=", "[", "{", ":", ","):
                cut = i
                break
        head = s[:cut]
        if head and head[-1] == ">":
            # A specialisation, "template <> int Name<Kind>(...)": named by the template.
            depth = 0
            for i in range(len(head) - 1, -1, -1):
                depth += {">": 1, "<": -1}.get(head[i], 0)
                if depth == 0:
                    head = head[:i]
                    break
        if len(head) >= 2 and (head[-2] == "::" or head[-3:-1] == ["::", "~"]):
            return  # something declared elsewhere, defined here
        if len(head) < 2 or not IDENTIFIER.match(head[-1]) or head[-1] in KEYWORDS:
            # No type before a name: a macro used as a declaration, or a form not read here.
            self._cannot_read(statement)
            return
        if cut < len(s) and s[cut] == ",":
            self._cannot_read(statement)  # several declarators in one statement
            return
        self._add(internal, head[-1], {head[-1]})

    def _add(self, internal, name, own):
        """A function or variable <name>, whose own names are <own> unless a header declares
        it in the same namespace (then it is the header's, defined here)."""
        if internal or None in self._namespaces:
            self.own.update(own)
        else:
            self.external[("::".join(n for n in self._namespaces if n), name)] = own


class Project:
    """The project's headers, each found by its file name, with the names each declares at
    namespace scope, and the headers that a file includes, directly or through others."""

    def __init__(self, source_dir):
        self.source_dir = source_dir
        self.headers = {}  # file name -> paths
        for folder, subfolders, files in os.walk(source_dir):
            subfolders[:] = [d for d in subfolders if not (d.startswith(".") or d.startswith("build"))]
            for name in files:
                if name.endswith(".h"):
                    self.headers.setdefault(name, []).append(os.path.join(folder, name))
        self._sources = {}
        self._units = {}

    def source(self, path):
        if path not in self._sources:
            self._sources[path] = Source(path)
        return self._sources[path]

    def included(self, source):
        """What the project headers that <source> includes declare, directly or through
        the headers they include: their names, and their functions and variables each
        with its namespace. A header that cannot be read declares every name it holds."""
        names, external = set(), set()
        done = set()
        pending = list(source.includes)
        while pending:
            name = pending.pop()
            if name in done:
                continue
            done.add(name)
            for path in self.headers.get(name, []):
                header = self.source(path)
                names |= header.used if header.unreadable else header.own
                names |= {n for _, n in header.external}
                external |= header.external.keys()
                pending.extend(header.includes)
        return names, external

    def unit(self, relative):
        """One file of a batch, with what it brings in and what it sees."""
        if relative not in self._units:
            source = self.source(os.path.join(self.source_dir, relative))
            names, external = self.included(source)
            self._units[relative] = Unit(relative, source, names, external)
        return self._units[relative]


class Unit:
    """One file of a batch: its own names (what it declares that a file after it could
    see, or that could clash with what a file before it brings in), the names it uses or
    sees declared in the headers it includes, its using-directives, and why it must be
    compiled alone, if it must."""

    def __init__(self, name, source, included_names, included_external):
        self.name = name
        self.own = set(source.own)
        for declaration, own in source.external.items():
            if declaration not in included_external:
                self.own |= own
        if source.unreadable:
            self.own.add(ALONE)
        self.seen = source.used | included_names
        self.usings = source.usings
        self.unreadable = source.unreadable


def clashes(a, b):
    """The names on which files <a> and <b> could clash in one batch, in either order."""
    if ALONE in a.own or ALONE in b.own:
        return [ALONE]
    return sorted((a.own & b.seen) | (b.own & a.seen))


def plan(source_dir, size, list_file):
    project = Project(source_dir)
    with open(list_file, encoding="utf-8") as lines:
        for line in lines:
            fields = line.split()
            if not fields:
                continue
            target, files = fields[0], fields[1:]
            units = {f: project.unit(f) for f in files}
            batches = []
            for f in files:
                u = units[f]
                for batch in batches:
                    if len(batch) >= size or (u.usings and any(units[o].usings for o in batch)):
                        continue
                    if any(clashes(u, units[o]) for o in batch):
                        continue
                    batch.append(f)
                    break
                else:
                    batches.append([f])
            for batch in batches:
                # A using-directive reaches only the files after it.
                batch.sort(key=lambda f: bool(units[f].usings))
                print(target, " ".join(batch))
    return 0


def check_batch(project, name, files):
    """The problems of one batch, <files> in the order it includes them."""
    problems = []
    units = []
    for position, f in enumerate(files):
        if not os.path.exists(os.path.join(project.source_dir, f)):
            continue
        u = project.unit(f)
        for earlier in units:
            names = clashes(u, earlier)
            if names == [ALONE]:
                reason = u.unreadable or earlier.unreadable
                problems.append(f"{name}: {f} and {earlier.name} share a batch, but one of them "
                                f"must be compiled alone (not read: {reason})")
            elif names:
                problems.append(f"{name}: {f} and {earlier.name} could clash on {', '.join(names)}")
        if position < len(files) - 1:
            for using in u.usings:
                problems.append(f"{name}: {f} has '{using}', which the files after it see")
        units.append(u)
    return problems


def check(build_dir, source_dir):
    unity_dir = os.path.join(build_dir, "unity")
    batches = sorted(f for f in os.listdir(unity_dir) if f.endswith(".cpp")) if os.path.isdir(unity_dir) else []
    project = Project(source_dir)
    problems = []
    for batch in batches:
        with open(os.path.join(unity_dir, batch), encoding="utf-8") as unity:
            files = re.findall(r'^#include "([^"]+)"', unity.read(), re.M)
        problems += check_batch(project, batch, files)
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
