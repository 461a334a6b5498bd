#pragma once

// What the end-to-end tests share: the back office's tools run on the files that leave
// the instrument (sqlite3, Python's csv reader, pdftotext), and the technician's Save on
// the alignment screen with its result popup. The screens are found as the technician
// sees them (ShownWidgets.h).

#include "DevicePath.h"
#include "SavePopupView.h"
#include "ShownWidgets.h"
#include "TarvellApplication.h"
#include "ViewManager.h"

#include <QByteArray>
#include <QProcess>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>

namespace EndToEnd
{
// The real application, with a way to its window and its on-screen keyboards.
class EndToEndApplication : public TarvellApplication
{
public:
    ViewManager* Views() { return dynamic_cast<ViewManager*>(GetViewManager()); }
};

struct ToolRun
{
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs a tool of the back office to its end (bounded), with the input given on stdin.
inline ToolRun runTool(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray())
{
    ToolRun run;
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForStarted(10000))
        return run;
    tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished(2000);
        return run;
    }
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.output = tool.readAllStandardOutput();
    run.errors = tool.readAllStandardError();
    return run;
}

// The instrument's main database file in the current instrument root.
inline QString mainDatabaseFile()
{
    return DevicePath::Map(QStringLiteral("/opt/tarvell/database/tarvell.sqlite"));
}

// What sqlite3 answers to the statement on the file, trimmed; a failure reads as such.
inline QString sqlite(const QString& statement, const QString& file = mainDatabaseFile())
{
    const ToolRun run = runTool(QStringLiteral("sqlite3"), {file, statement});
    return run.exitCode == 0 ? QString::fromUtf8(run.output).trimmed() : QStringLiteral("sqlite3 failed: ") + run.errors;
}

// Python's own csv reader on the file: the fields of each record joined by tabs, one
// record a line.
inline QStringList csvRecords(const QByteArray& bytes)
{
    const ToolRun run = runTool(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import csv, io, sys\n"
                        "text = sys.stdin.buffer.read().decode('utf-8-sig')\n"
                        "for record in csv.reader(io.StringIO(text, newline='')):\n"
                        "    print('\\t'.join(record))\n")},
        bytes);
    if (run.exitCode != 0)
        return {QStringLiteral("python3 csv failed: ") + run.errors};
    return QString::fromUtf8(run.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The text of the PDF file's pages in their layout, after qpdf has found the file sound;
// a failure of either tool reads as such.
inline QString pdfText(const QString& file)
{
    const ToolRun check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    if (check.exitCode != 0)
        return QStringLiteral("qpdf --check failed: ") + check.output + check.errors;
    const ToolRun text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (text.exitCode != 0)
        return QStringLiteral("pdftotext failed: ") + text.errors;
    return QString::fromUtf8(text.output);
}

// Save comes on once the alignment screen has shown for a while with a fix and an
// attitude; the popup says "Report Saved" (drawn as the successful result) and the
// database holds one more measurement of the kind in the table.
inline void saveAndSeeItStored(const QString& table = QStringLiteral("AntennaAlignment"))
{
    const QString count = QStringLiteral("SELECT COUNT(*) FROM %1;").arg(table);
    const int rows = sqlite(count).toInt() + 1;
    auto* save = shown<QPushButton>(QStringLiteral("SaveButton"));
    QVERIFY(save);
    QTRY_VERIFY_WITH_TIMEOUT(save->isEnabled(), 10000);
    QTest::mouseClick(save, Qt::LeftButton);
    SavePopupView* result = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((result = shown<SavePopupView>()) != nullptr, 10000);
    SavePopupView saved(nullptr);
    saved.resize(result->size());
    saved.SetResult(true);
    QCOMPARE(rendered(result), rendered(&saved));
    QCOMPARE(sqlite(count), QString::number(rows));
    // The popup goes by itself.
    QTRY_VERIFY_WITH_TIMEOUT(!result->isVisible(), 10000);
}
} // namespace EndToEnd
