#pragma once

#include <QStringList>
#include <QtGlobal>

#include <cstring>

// Collects the debug lines of the "default" category written while it lives; lines of
// other categories or types are counted apart so that a test sees stray output too. The
// conversion service's one-time notes on what it prepared for the thread depend on which
// conversions ran before and are left out.
class DebugLines
{
public:
    DebugLines()
    {
        Lines().clear();
        Others() = 0;
        m_previous = qInstallMessageHandler(&DebugLines::Handle);
    }
    ~DebugLines() { qInstallMessageHandler(m_previous); }
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    const QStringList& Captured() const { return Lines(); }
    int OtherMessages() const { return Others(); }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        const bool defaultCategory = !context.category || std::strcmp(context.category, "default") == 0;
        if (type == QtDebugMsg && defaultCategory) {
            if (!text.startsWith(QLatin1String("Coordinate conversion prepared:")))
                Lines() << text;
        }
        else
            ++Others();
    }
    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }
    static int& Others()
    {
        static int others = 0;
        return others;
    }

    QtMessageHandler m_previous;
};
