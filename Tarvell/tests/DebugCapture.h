#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

// Collects the debug lines written while it lives (and still prints them), so that a test
// can check which lines a piece of code wrote, and which it did not.
class DebugCapture
{
public:
    DebugCapture()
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
    int Count(const QString& line) const { return Lines().count(line); }
    void Clear()
    {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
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
            capture->m_lines.append(message);
        }
        if (capture->m_previous)
            capture->m_previous(type, context, message);
    }

    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};
