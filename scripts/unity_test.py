#!/usr/bin/python3
"""The unity batches (scripts/unity.py): the build's batches hold no two files that could
clash as the files are now, and the planner keeps apart every pair of files below, each a
way for two files to clash in one translation unit, and batches files that cannot.

    unity_test.py <build dir>
"""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPTS = os.path.dirname(os.path.abspath(__file__))
UNITY = os.path.join(SCRIPTS, "unity.py")
BUILD = sys.argv[1] if len(sys.argv) > 1 else None

# Each case: the files of a small library (the .cpp files in the order a batch would take
# them, a header when the case needs one), and whether the planner may batch the .cpp files.
APART, TOGETHER = "apart", "together"
CASES = {
    # Two helpers in anonymous namespaces, templates: the second redefines the first.
    "templates in anonymous namespaces": (APART, {
        "A.cpp": """
            #include <QVariant>
            namespace
            {
            template <class T>
            T CurrentValue(const QVariant& value)
            {
                return value.value<T>();
            }
            }
            int FirstValue(const QVariant& v) { return CurrentValue<int>(v); }
            """,
        "B.cpp": """
            #include <QVariant>
            namespace
            {
            template <class T>
            T CurrentValue(const QVariant& value, T fallback)
            {
                return value.canConvert<T>() ? value.value<T>() : fallback;
            }
            }
            double SecondValue(const QVariant& v) { return CurrentValue<double>(v, 0.0); }
            """}),
    "type aliases outside anonymous namespaces": (APART, {
        "A.cpp": "using Row = QList<int>;\nint Count(const Row& r) { return r.size(); }\n",
        "B.cpp": "using Row = QVector<double>;\ndouble First(const Row& r) { return r[0]; }\n"}),
    "typedefs in a named namespace": (APART, {
        "A.cpp": "namespace Report {\ntypedef int Cell;\n}\n",
        "B.cpp": "namespace Report {\ntypedef QString Cell;\nCell Empty() { return Cell(); }\n}\n"}),
    # The later file's call Scale(2) would take the earlier file's Scale(int) silently.
    "static overloads": (APART, {
        "A.cpp": "static int Scale(int v) { return v * 2; }\nint Twice(int v) { return Scale(v); }\n",
        "B.cpp": "static long Scale(long v) { return v * 3; }\nlong Thrice() { return Scale(2); }\n"}),
    "enumerators of an unscoped enumeration": (APART, {
        "A.cpp": "namespace {\nenum Speed { Slow, Fast = (1 << 2), Faster };\n}\n",
        "B.cpp": "int Pick(int v) { return v > 3 ? v : Faster(); }\n"}),
    "a macro and a later test of it": (APART, {
        "A.cpp": "#define LIMIT \\\n    10\n",
        "B.cpp": "#ifdef LIMIT\nint Limit() { return 1; }\n#endif\n"}),
    "classes of the same name outside anonymous namespaces": (APART, {
        "A.cpp": "struct Cell\n{\n    int row;\n};\n",
        "B.cpp": "class Cell final : public QObject\n{\n};\n"}),
    "a helper with external linkage that no header declares": (APART, {
        "A.cpp": "QString Label(int v)\n{\n    return QString::number(v);\n}\n",
        "B.cpp": "static QString Label(double v) { return QString::number(v, 'f', 1); }\n"
                 "QString Shown() { return Label(2); }\n"}),
    "a using-declaration": (APART, {
        "A.cpp": "namespace Units {\ndouble Metres(double feet);\n}\nusing Units::Metres;\n",
        "B.cpp": "static int Metres(int v) { return v; }\n"}),
    "namespace aliases": (APART, {
        "A.cpp": "namespace fs = std::filesystem;\n",
        "B.cpp": "namespace fs = boost::filesystem;\n"}),
    "constants and a lambda at namespace scope": (APART, {
        "A.cpp": "const char* const kNames[] = {\"a\", \"b\"};\n"
                 "const auto kCompare = [](int a, int b) { return a < b; };\n",
        "B.cpp": "static QStringList kNames;\n"}),
    "a struct's object after its body": (APART, {
        "A.cpp": "static const struct {\n    int code;\n} kCommands[] = {{1}, {2}};\n",
        "B.cpp": "int kCommands = 3;\n"}),
    "an operator that no header declares": (APART, {
        "A.cpp": "bool operator<(const QPoint& a, const QPoint& b) { return a.x() < b.x(); }\n",
        "B.cpp": "bool Before(const QPoint& a, const QPoint& b) { return a.y() < b.y(); }\n"}),
    "the same explicit instantiation": (APART, {
        "A.cpp": "template class QList<QPointF>;\n",
        "B.cpp": "template class QList<QPointF>;\n"}),
    # The header that the first file includes is seen by the second too: its Round(double)
    # would take the second file's call Round(2.5) from its own Round(float).
    "a name of a header that only one file includes": (APART, {
        "Rounding.h": "#pragma once\nint Round(double value);\n",
        "A.cpp": "#include \"Rounding.h\"\nint Whole() { return 1; }\n",
        "B.cpp": "static long Round(float v) { return long(v); }\nlong Half() { return Round(2.5); }\n"}),
    # A declaration this reading cannot take apart: the file is compiled alone.
    "a macro used as a declaration": (APART, {
        "A.cpp": "Q_DECLARE_METATYPE(QPoint)\nint One() { return 1; }\n",
        "B.cpp": "int Two() { return 2; }\n"}),
    "two using-directives": (APART, {
        "A.cpp": "using namespace Report;\n",
        "B.cpp": "using namespace Path;\n"}),
    # A header's functions defined in their namespace, members defined by their qualified
    # names, a constructor's member initialisers and a forward declaration: nothing of
    # these can clash, so the files share a batch.
    "a header's functions, members and initialisers": (TOGETHER, {
        "Look.h": "#pragma once\nnamespace Look {\nint Margin(int scale);\n}\n"
                  "class Panel\n{\npublic:\n    Panel();\n    ~Panel();\n    int m_margin;\n    int m_rows[2];\n};\n",
        "A.cpp": "#include \"Look.h\"\nnamespace Look {\nint Margin(int scale)\n{\n    return 4 * scale;\n}\n}\n",
        "B.cpp": "#include \"Look.h\"\nclass Painter;\nPanel::Panel()\n    : m_margin(Look::Margin(2))\n"
                 "    , m_rows{1, 2}\n{\n    auto f = [this] { return m_margin; };\n    f();\n}\n"
                 "Panel::~Panel() = default;\n"}),
}


def write(folder, files):
    for name, text in files.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(text))


class UnityBatches(unittest.TestCase):
    @unittest.skipUnless(BUILD, "no build folder given")
    def test_the_builds_batches_hold_no_clash(self):
        check = subprocess.run(["/usr/bin/python3", UNITY, "check", BUILD],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertEqual(check.returncode, 0, check.stdout)

    def test_files_that_could_clash_are_planned_apart(self):
        for case, (expected, files) in CASES.items():
            with self.subTest(case=case), tempfile.TemporaryDirectory() as source:
                write(source, files)
                sources = sorted(f for f in files if f.endswith(".cpp"))
                with open(os.path.join(source, "list.txt"), "w", encoding="utf-8") as listing:
                    listing.write("lib " + " ".join(sources) + "\n")
                plan = subprocess.run(["/usr/bin/python3", UNITY, "plan", source, "8",
                                       os.path.join(source, "list.txt")],
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                self.assertEqual(plan.returncode, 0, plan.stdout)
                batches = plan.stdout.splitlines()
                self.assertEqual(len(batches), 1 if expected == TOGETHER else len(sources), plan.stdout)

    def test_the_check_finds_files_that_could_clash_in_one_batch(self):
        for case, (expected, files) in CASES.items():
            with self.subTest(case=case), tempfile.TemporaryDirectory() as folder:
                source, build = os.path.join(folder, "source"), os.path.join(folder, "build")
                os.makedirs(source)
                os.makedirs(os.path.join(build, "unity"))
                write(source, files)
                with open(os.path.join(build, "unity", "lib_1.cpp"), "w", encoding="utf-8") as unity:
                    unity.writelines(f'#include "{f}"\n' for f in sorted(files) if f.endswith(".cpp"))
                check = subprocess.run(["/usr/bin/python3", UNITY, "check", build, source],
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                self.assertEqual(check.returncode, 0 if expected == TOGETHER else 1, check.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
