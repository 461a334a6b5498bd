#pragma once

#include <QtGlobal>

// A moment on the wall clock in milliseconds since the epoch, for the time-outs of
// the REST server's body streaming.
class TimeStamp
{
public:
    explicit TimeStamp(qint64 startTime);

    // Now.
    static TimeStamp GetTimeStamp();

    qint64 StartTime() const;

    // Milliseconds from start until now (negative when start lies in the future).
    // A null start throws ExceptionCodeBadArgument.
    static qint64 ElapsedMilliseconds(TimeStamp* start);

    // True once at least timeoutMilliseconds have passed since start; a time-out of
    // 0 is over at once. A null start throws ExceptionCodeBadArgument.
    static bool CheckTimeout(TimeStamp* start, qint64 timeoutMilliseconds);

private:
    qint64 m_startTime;
};
