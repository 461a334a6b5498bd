/*
 * Wraps one millisecond reading of the wall clock. Elapsed times and time-outs are taken against
 * the clock at each call, so moving the clock moves them too.
 */
#include "TimeStamp.h"

#include "ExceptionCodes.h"

#include <QDateTime>

TimeStamp::TimeStamp(qint64 startTime)
    : m_startTime(startTime)
{
}

TimeStamp TimeStamp::GetTimeStamp()
{
    return TimeStamp(QDateTime::currentMSecsSinceEpoch());
}

qint64 TimeStamp::StartTime() const
{
    return m_startTime;
}

qint64 TimeStamp::ElapsedMilliseconds(TimeStamp* start)
{
    if (!start)
        throw ExceptionCodeBadArgument;
    return QDateTime::currentMSecsSinceEpoch() - start->m_startTime;
}

// Example: a start of 1000 and a current reading of 1250 give 250 elapsed, so a time-out of 250 is
// already over.
bool TimeStamp::CheckTimeout(TimeStamp* start, qint64 timeoutMilliseconds)
{
    return ElapsedMilliseconds(start) >= timeoutMilliseconds;
}
