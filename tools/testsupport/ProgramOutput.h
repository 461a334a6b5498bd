#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs a program to its end (a minute at most) and gives what it wrote, standard output
// then standard error; its exit code, -1 when it did not end normally in that time.
inline QString ProgramOutput(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    if (exitCode)
        *exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}
