#pragma once

#include <QByteArray>
#include <QString>

// Appends time-stamped entries to a text file: each entry is a line break, the local
// time in brackets and the text, so the file's last line carries no line end. The file
// is opened and closed for every entry; nothing stays open between entries. It is opened
// without following a link or waiting on a FIFO: only a regular file takes an entry.
class DebugFileLogger
{
public:
    // The shared debug file "/root/debuggerOutput.txt", opened for appending once so
    // that it exists afterwards (a file that cannot be opened is ignored).
    DebugFileLogger();
    // A logger for the given instrument path; the file is not touched until the first
    // entry.
    explicit DebugFileLogger(const QByteArray& path);

    // A file on the data partition, which a USB host may have written: whatever stands at
    // its name that is no regular file (a link, a FIFO, a folder) is cleared out of the
    // way before an entry is written. Without it, such an entry is left as it stands and
    // gets nothing.
    void SetPartitionRoot(const QString& partitionRoot) { m_partitionRoot = partitionRoot; }

    // Appends "\n[YYYY-MM-DD hh:mm:ss:mmm]: " and the text. A file that cannot be
    // opened gets nothing; the result is 0 either way.
    int log(const QString& text);

    QByteArray path() const { return m_path; }

    // An entry's time: "2026-12-09 12:34:56:078", the local time of that many
    // milliseconds since the epoch.
    static QByteArray TimeStamp(qint64 millisecondsSinceEpoch);

private:
    QByteArray m_path;
    QString m_partitionRoot;
};
