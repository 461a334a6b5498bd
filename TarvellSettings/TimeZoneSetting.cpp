/*
 * Builds the shared list of time-zone values from a fixed table of offset identifiers and place
 * names, and answers each value's queries. AllValues turns every table row into one
 * TimeZoneSetting whose display and metadata names are the same generated text and whose key is
 * its row position. DefaultValue and every enumerated setting of this class pick from that one
 * list. GetCurrentTimeZone turns the stored identifier into a QTimeZone only when asked, so rows
 * sharing an offset yield equal zones while keeping their own key and name.
 */
#include "TimeZoneSetting.h"

TimeZoneSetting::TimeZoneSetting(const QString& displayName, const QString& asciiName,
                                 const QByteArray& zoneId, unsigned int key)
    : m_displayName(displayName)
    , m_asciiName(asciiName)
    , m_zoneId(zoneId)
    , m_key(key)
{
}

// The lambda runs once, at the first call, under the language's one-time initialisation of local
// statics; later calls return the same list, so its pointers stay comparable between settings.
const QVector<TimeZoneSetting*>& TimeZoneSetting::AllValues()
{
    // Shared by every time-zone setting for the life of the process; held through a
    // pointer that is never released so that the values stay reachable to the end.
    static const QVector<TimeZoneSetting*>* const values = [] {
        // One table row: the identifier later handed to QTimeZone and the places shown after the
        // offset.
        struct Entry
        {
            const char* zoneId;
            const char* places;
        };
        // The key stored for a zone is its position here: the order never changes.
        static const Entry entries[] = {
            {"UTC-12:00", "International Date Line West"},
            {"UTC-11:00", "Midway Island, Samoa"},
            {"UTC-10:00", "Hawaii"},
            {"UTC-09:00", "Alaska"},
            {"UTC-08:00", "Pacific Time (US and Canada); Tijuana"},
            {"UTC-07:00", "Mountain Time (US and Canada)"},
            {"UTC-07:00", "Chihuahua, La Paz, Mazatlan"},
            {"UTC-07:00", "Arizona"},
            {"UTC-06:00", "Central Time (US and Canada)"},
            {"UTC-06:00", "Saskatchewan"},
            {"UTC-06:00", "Guadalajara, Mexico City, Monterrey"},
            {"UTC-06:00", "Central America"},
            {"UTC-05:00", "Eastern Time (US and Canada)"},
            {"UTC-05:00", "Bogota, Lima, Quito, Miami"},
            {"UTC-04:00", "Atlantic Time (Canada)"},
            {"UTC-04:00", "Caracas, La Paz"},
            {"UTC-04:00", "Santiago"},
            {"UTC-03:30", "Newfoundland and Labrador"},
            {"UTC-03:00", "Brasilia"},
            {"UTC-03:00", "Buenos Aires, Georgetown"},
            {"UTC-03:00", "Greenland"},
            {"UTC-02:00", "Mid-Atlantic"},
            {"UTC-01:00", "Azores"},
            {"UTC-01:00", "Cape Verde Islands"},
            {"UTC", "Greenwich Mean Time: Dublin, Edinburgh, Lisbon, London"},
            {"UTC", "Casablanca, Monrovia"},
            {"UTC+01:00", "Belgrade, Bratislava, Budapest, Ljubljana, Prague"},
            {"UTC+01:00", "Sarajevo, Skopje, Warsaw, Zagreb"},
            {"UTC+01:00", "Brussels, Copenhagen, Madrid, Paris"},
            {"UTC+01:00", "Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna"},
            {"UTC+01:00", "West Central Africa"},
            {"UTC+02:00", "Bucharest"},
            {"UTC+02:00", "Cairo"},
            {"UTC+02:00", "Helsinki, Kiev, Riga, Sofia, Tallinn, Vilnius"},
            {"UTC+02:00", "Athens, Istanbul, Minsk"},
            {"UTC+02:00", "Jerusalem"},
            {"UTC+02:00", "Harare, Pretoria"},
            {"UTC+03:00", "Moscow, St. Petersburg, Volgograd"},
            {"UTC+03:00", "Kuwait, Riyadh"},
            {"UTC+03:00", "Nairobi"},
            {"UTC+03:00", "Baghdad"},
            {"UTC+03:30", "Tehran"},
            {"UTC+04:00", "Abu Dhabi, Muscat"},
            {"UTC+04:00", "Baku, Tbilisi, Yerevan"},
            {"UTC+04:30", "Kabul"},
            {"UTC+05:00", "Ekaterinburg"},
            {"UTC+05:00", "Islamabad, Karachi, Tashkent"},
            {"UTC+05:30", "Chennai, Kolkata, Mumbai, New Delhi"},
            {"UTC+05:45", "Kathmandu"},
            {"UTC+06:00", "Astana, Dhaka"},
            {"UTC+06:00", "Sri Jayawardenepura"},
            {"UTC+06:00", "Almaty, Novosibirsk"},
            {"UTC+06:30", "Yangon Rangoon"},
            {"UTC+07:00", "Bangkok, Hanoi, Jakarta"},
            {"UTC+07:00", "Krasnoyarsk"},
            {"UTC+08:00", "Beijing, Chongqing, Hong Kong SAR, Urumqi"},
            {"UTC+08:00", "Kuala Lumpur, Singapore"},
            {"UTC+08:00", "Taipei"},
            {"UTC+09:00", "Seoul"},
            {"UTC+09:00", "Osaka, Sapporo, Tokyo"},
            {"UTC+09:00", "Yakutsk"},
            {"UTC+09:30", "Darwin"},
            {"UTC+09:30", "Adelaide"},
            {"UTC+10:00", "Canberra, Melbourne, Sydney"},
            {"UTC+10:00", "Guam, Port Moresby"},
            {"UTC+11:00", "Magadan, Solomon Islands, New Caledonia"},
            {"UTC+12:00", "Fiji Islands, New Zealand"},
            {"UTC+13:00", "Nuku'alofa"},
        };
        // The list and each value in it are allocated with new and never deleted here, so the
        // values outlive every setting that points at them.
        auto* list = new QVector<TimeZoneSetting*>;
        // Counts up from zero in table order: the first row, UTC-12:00, gets key 0, Kathmandu, the
        // forty-ninth row, key 48, and Nuku'alofa, the sixty-eighth and last, key 67.
        unsigned int key = 0;
        for (const Entry& entry : entries) {
            // "(GMT+05:45) Kathmandu" for "UTC+05:45", "(GMT) ..." for "UTC".
            const QByteArray zoneId(entry.zoneId);
            // mid(3) keeps whatever follows the three letters "UTC": a signed offset such as
            // "-03:30", or nothing at all.
            const QString name = QStringLiteral("(GMT") + QString::fromLatin1(zoneId.mid(3))
                + QStringLiteral(") ") + QString::fromUtf8(entry.places);
            // The same text serves as display name and metadata name; several rows share one
            // identifier, three at UTC-07:00 for instance, and only key and places set them apart.
            list->append(new TimeZoneSetting(name, name, zoneId, key++));
        }
        return list;
    }();
    return *values;
}

TimeZoneSetting* TimeZoneSetting::DefaultValue()
{
    // The table is never empty, so at(0) always exists; the default is the first row, key 0.
    return AllValues().at(0);
}

QTimeZone TimeZoneSetting::GetCurrentTimeZone() const
{
    // A fresh QTimeZone is built from the identifier on each call rather than kept in the object.
    return QTimeZone(m_zoneId);
}

const QString& TimeZoneSetting::DisplayName() const
{
    return m_displayName;
}

unsigned int TimeZoneSetting::KeyValue() const
{
    return m_key;
}

const QString& TimeZoneSetting::AsciiMetadataName() const
{
    return m_asciiName;
}
