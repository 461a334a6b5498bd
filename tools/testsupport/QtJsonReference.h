#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

// The instrument's indented JSON form as the independent reference serialiser
// (tools/testsupport/qtjson.py) writes it, for byte-exact checks of the jobs file, the
// work-order reports, the metadata side files and their checksums. An empty result means
// the script could not run; tests treat that as a failure.
namespace QtJsonReference
{
// The script's path in the checkout (defined in QtJsonReference.cpp alone, so that no other
// file's compile command names the checkout).
QString Script();

inline QByteArray Run(const QByteArray& compactJson, bool md5)
{
    QProcess python;
    QStringList arguments{Script()};
    if (md5)
        arguments << QStringLiteral("--md5");
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!python.waitForStarted(10000))
        return QByteArray();
    python.write(compactJson);
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QByteArray();
    return python.readAllStandardOutput();
}

inline QByteArray Indented(const QJsonObject& object)
{
    return Run(QJsonDocument(object).toJson(QJsonDocument::Compact), false);
}

inline QByteArray Indented(const QJsonArray& array)
{
    return Run(QJsonDocument(array).toJson(QJsonDocument::Compact), false);
}

// Indented bytes of a JSON text given as it is (numbers and strings as written there).
inline QByteArray IndentedText(const QByteArray& json)
{
    return Run(json, false);
}

// The lower-case MD5 of the reference's indented bytes.
inline QString Md5(const QJsonObject& object)
{
    return QString::fromLatin1(Run(QJsonDocument(object).toJson(QJsonDocument::Compact), true).trimmed());
}
}
