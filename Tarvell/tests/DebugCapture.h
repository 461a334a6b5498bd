#pragma once

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

// Collects the debug lines written while it lives (and still prints them), so that a test
// can check which lines a piece of code wrote, and which it did not. Counting only, it
// keeps how often each line came and prints none of them, for code that writes
// hundreds of thousands.
class DebugCapture
{
public:
    enum class Keep
    {
        Lines,
        Counts
    };

    explicit DebugCapture(Keep keep = Keep::Lines)
        : m_keep(keep)
    {
        Current() = this;
        m_previous = qInstallMessageHandler(&DebugCapture::Handle);
    }
    ~DebugCapture()
    {
        qInstallMessageHandler(m_previous);
        Current() = nullptr;
    }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    QStringList Lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    int Count(const QString& line) const
    {
        if (m_keep == Keep::Lines)
            return Lines().count(line);
        QMutexLocker lock(&m_mutex);
        return m_counts.value(line);
    }
    void Clear()
    {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
        m_counts.clear();
    }

private:
    static DebugCapture*& Current()
    {
        static DebugCapture* current = nullptr;
        return current;
    }

    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        DebugCapture* capture = Current();
        if (!capture)
            return;
        if (type == QtDebugMsg) {
            QMutexLocker lock(&capture->m_mutex);
            if (capture->m_keep == Keep::Counts) {
                ++capture->m_counts[message];
                return;
            }
            capture->m_lines.append(message);
        }
        if (capture->m_previous)
            capture->m_previous(type, context, message);
    }

    const Keep m_keep;
    mutable QMutex m_mutex;
    QStringList m_lines;
    QHash<QString, int> m_counts;
    QtMessageHandler m_previous = nullptr;
};
