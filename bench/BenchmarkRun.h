#pragma once

// What every benchmark shares: its command line and how it reports a target.
//
// A timing on a shared machine is no verdict on the code, so a benchmark prints each
// target beside its figure with "met" or "missed" and still exits 0; it exits non-zero
// only when it could not measure (a setup that failed, a result that is wrong).
//
// The test suite runs every benchmark once with --quick (or TARVELL_BENCH_QUICK=1 in the
// environment): a few iterations, enough to prove that it still builds, runs and
// measures, in a build whose timings mean nothing. ./bench.sh times them properly.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>

class BenchmarkRun
{
public:
    // Parses the running application's command line: --quick and the benchmark's own
    // options. Unknown options and --help end the program as QCommandLineParser does.
    explicit BenchmarkRun(const QString& description, const QList<QCommandLineOption>& options = {})
    {
        m_parser.setApplicationDescription(description);
        m_parser.addHelpOption();
        m_parser.addOption(QCommandLineOption(
            QStringLiteral("quick"), QStringLiteral("A few iterations only: checks that the benchmark measures.")));
        m_parser.addOptions(options);
        m_parser.process(*QCoreApplication::instance());
        const QByteArray quick = qgetenv("TARVELL_BENCH_QUICK");
        m_quick = m_parser.isSet(QStringLiteral("quick")) || (!quick.isEmpty() && quick != "0");
        if (m_quick)
            std::printf("quick run: the figures below are no measurement\n");
    }

    bool Quick() const { return m_quick; }

    // The full count, or the quick one in a quick run.
    template <class T>
    T Count(T full, T quick) const
    {
        return m_quick ? quick : full;
    }

    // Whether an option was given, and its value as given.
    bool IsSet(const QString& name) const { return m_parser.isSet(name); }
    QString Value(const QString& name) const { return m_parser.value(name); }

    // An option's value as a number; a value that is not one ends the program with 2.
    double Number(const QString& name) const
    {
        bool ok = false;
        const double value = m_parser.value(name).toDouble(&ok);
        if (!ok) {
            std::fprintf(stderr, "--%s: not a number: %s\n", qPrintable(name), qPrintable(m_parser.value(name)));
            std::exit(2);
        }
        return value;
    }

    // Prints "target: <what> — met (<figure>)" or "... — missed (...)"; gives met.
    static bool Target(const QString& what, const QString& figure, bool met)
    {
        std::printf("target: %s — %s (%s)\n", qPrintable(what), met ? "met" : "missed", qPrintable(figure));
        return met;
    }

private:
    QCommandLineParser m_parser;
    bool m_quick = false;
};
