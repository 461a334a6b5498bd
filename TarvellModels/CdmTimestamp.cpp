#include "CdmTimestamp.h"

#include <QRegularExpression>

QDateTime CdmTimestamp::Parse(const QString& text)
{
    // ASCII digits only (the toolkit's \d would also take digits of other scripts), and
    // nothing after the Z, not even a line feed.
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})Z\\z"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return QDateTime();
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    if (!date.isValid() || !QTime::isValid(hour, minute, second, 0))
        return QDateTime();
    return QDateTime(date, QTime(hour, minute, second), Qt::UTC);
}

QString CdmTimestamp::Format(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QString();
    return dateTime.toString(QStringLiteral("yyyy-MM-dd'T'hh:mm:ss'Z'"));
}

QString CdmTimestamp::FormatUtc(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QString();
    return Format(dateTime.toUTC());
}
