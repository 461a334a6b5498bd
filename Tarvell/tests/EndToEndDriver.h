#pragma once

// What the end-to-end tests share: the back office's tools run on the files that leave
// the instrument (sqlite3, Python's csv reader, pdftotext), and the technician's typing on
// the on-screen keyboards and Save on the alignment screen with its result popup. The screens are found as the technician
// sees them (ShownWidgets.h).

#include "DevicePath.h"
#include "OnScreenKeyboard.h"
#include "SavePopupView.h"
#include "ShownWidgets.h"
#include "TarvellApplication.h"
#include "ViewManager.h"

#include <QByteArray>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTextEdit>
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
// attitude; a tap on it brings the popup, which must say "Report Saved" (drawn as the
// successful result). The popup shown is handed back while it stays up.
inline void tapSaveAndSeeReportSaved(SavePopupView** shownPopup)
{
    *shownPopup = nullptr;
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
    *shownPopup = result;
}

// Saves as above; the database then holds one more measurement of the kind in the table,
// and the popup goes by itself.
inline void saveAndSeeItStored(const QString& table = QStringLiteral("AntennaAlignment"))
{
    const QString count = QStringLiteral("SELECT COUNT(*) FROM %1;").arg(table);
    const int rows = sqlite(count).toInt() + 1;
    SavePopupView* result = nullptr;
    tapSaveAndSeeReportSaved(&result);
    QVERIFY(result);
    QCOMPARE(sqlite(count), QString::number(rows));
    QTRY_VERIFY_WITH_TIMEOUT(!result->isVisible(), 10000);
}

// Touches the field (a line or a note), which brings up its on-screen keyboard, clears it
// with Backspace and types the text on the keyboard's keys (Shift before a capital).
inline void typeOnTheKeyboard(ViewManager* views, QWidget* field, const QString& fieldName, const QString& text)
{
    QVERIFY2(field, qPrintable(fieldName));
    auto* line = qobject_cast<QLineEdit*>(field);
    auto* note = qobject_cast<QTextEdit*>(field);
    QVERIFY2(line || note, qPrintable(fieldName));
    auto current = [line, note] { return line ? line->text() : note->toPlainText(); };
    QTest::mouseClick(field, Qt::LeftButton);
    QTRY_VERIFY2(field->hasFocus() && views->VisibleKeyboard(), qPrintable(fieldName));
    auto* keyboard = dynamic_cast<OnScreenKeyboard*>(views->VisibleKeyboard());
    QVERIFY(keyboard);
    auto press = [keyboard](const QString& label) {
        QPushButton* key = keyboard->Key(label);
        if (key)
            QTest::mouseClick(key, Qt::LeftButton);
        return key != nullptr;
    };
    // The tap may land inside an earlier entry: start from its end.
    if (line)
        line->end(false);
    else
        note->moveCursor(QTextCursor::End);
    for (int left = current().size(); left > 0; --left)
        QVERIFY(press(QStringLiteral("Backspace")));
    for (QChar character : text) {
        if (character.isUpper())
            QVERIFY(press(QStringLiteral("Shift")));
        QVERIFY2(press(QString(character.toLower())), qPrintable(QString(character)));
    }
    QCOMPARE(current(), text);
}
} // namespace EndToEnd
