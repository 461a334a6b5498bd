#pragma once

#include <QDateTime>
#include <QString>

// The date form of the work orders and reports: "yyyy-MM-ddThh:mm:ssZ", with the T and
// the Z written as letters, no fraction of a second and no numeric offset. The text is
// read and written as it stands, without any conversion between time zones.
class CdmTimestamp
{
public:
    // The date and time of a text of exactly that form and of a real calendar date and
    // time of day; invalid for anything else. The result is marked as UTC, so no
    // daylight-saving gap of the device's time zone can void or shift it.
    static QDateTime Parse(const QString& text);
    // The date and time in that form, as its own fields read (no conversion); "" for an
    // invalid one.
    static QString Format(const QDateTime& dateTime);
    // The instant in that form in UTC, which the Z says: a date-time of the device's own
    // zone (as the database reads stored times back) is converted, not relabelled; "" for
    // an invalid one.
    static QString FormatUtc(const QDateTime& dateTime);
};
