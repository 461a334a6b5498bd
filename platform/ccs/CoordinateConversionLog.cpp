/*
 * Keeps one process-wide handler behind a mutex; write copies the handler under the lock, then
 * calls it after the lock is released, or uses qWarning when none is set.
 */
#include "CoordinateConversionLog.h"

#include <QDebug>

#include <mutex>
#include <utility>

namespace MSP
{
namespace CCS
{
namespace
{
struct LogState
{
    std::mutex mutex;
    CoordinateConversionLog::Handler handler;
};

LogState& State()
{
    // Built on first use, which the language makes thread-safe, so every caller finds an
    // initialised mutex.
    static LogState state;
    return state;
}
}

void CoordinateConversionLog::setHandler(Handler handler)
{
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.handler = std::move(handler);
}

void CoordinateConversionLog::write(const QString& line)
{
    Handler handler;
    {
        LogState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        handler = state.handler;
    }
    // Called outside the lock, so that a handler may itself install another one.
    if (handler)
        handler(line);
    else
        qWarning().noquote() << line;
}
}
}
