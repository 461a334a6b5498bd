#include "DistanceUnitsSetting.h"

template class EnumeratedSetting<DistanceUnitsSetting>;

DistanceUnitsSetting::DistanceUnitsSetting(const QString& displayName, const QString& asciiName,
                                           const QString& abreviation,
                                           const QString& largeAbreviation, double factor,
                                           double largeFactor, unsigned int key)
    : m_displayName(displayName)
    , m_abreviation(abreviation)
    , m_largeAbreviation(largeAbreviation)
    , m_factor(factor)
    , m_largeFactor(largeFactor)
    , m_key(key)
    , m_asciiName(asciiName)
{
}

const QVector<DistanceUnitsSetting*>& DistanceUnitsSetting::AllValues()
{
    // The list and its values live as long as the process: every distance-units setting
    // points into it. The list is held through a pointer that is never released so that
    // the values stay reachable after static destruction.
    static const QVector<DistanceUnitsSetting*>* const values = [] {
        auto* list = new QVector<DistanceUnitsSetting*>;
        list->append(new DistanceUnitsSetting(QStringLiteral("Meters (m)"),
                                              QStringLiteral("Meters (m)"), QStringLiteral("m"),
                                              QStringLiteral("Km"), 1.0, 0.001, 0));
        list->append(new DistanceUnitsSetting(QStringLiteral("Feet (ft)"),
                                              QStringLiteral("Feet (ft)"), QStringLiteral("ft"),
                                              QStringLiteral("mi"), 3.28083989501, 0.0006213712,
                                              1));
        return list;
    }();
    return *values;
}

DistanceUnitsSetting* DistanceUnitsSetting::DefaultValue()
{
    return AllValues().at(1);
}

const QString& DistanceUnitsSetting::DisplayName() const
{
    return m_displayName;
}

QString DistanceUnitsSetting::GetFormattedDistance(double meters) const
{
    return QString::number(ConvertToUnitSystem(meters), 'f', 1) + QLatin1Char(' ') + m_abreviation;
}

double DistanceUnitsSetting::ConvertToUnitSystem(double meters) const
{
    return meters * m_factor;
}

double DistanceUnitsSetting::ConvertToMeters(double value) const
{
    return value / m_factor;
}

// Path lengths switch to the large unit at 1000 m or 5280 ft and show fewer decimals
// the longer the path. The band is chosen before rounding, so 999.6 m still shows as
// "1000 m".
QString DistanceUnitsSetting::GetFormattedPathDistance(double meters) const
{
    const double value = ConvertToUnitSystem(meters);
    const bool metric = m_abreviation == QLatin1String("m");
    const double smallPerLarge = metric ? 1000.0 : 5280.0;
    const QString largeUnit = metric ? QStringLiteral("Km") : QStringLiteral("mi");

    if (value < smallPerLarge)
        return QString::number(value, 'f', 0) + QLatin1Char(' ') + m_abreviation;

    int decimals = 2;
    if (value >= 100.0 * smallPerLarge)
        decimals = 0;
    else if (value >= 10.0 * smallPerLarge)
        decimals = 1;
    return QString::number(value / smallPerLarge, 'f', decimals) + QLatin1Char(' ') + largeUnit;
}

double DistanceUnitsSetting::ConvertToLargeUnitSystem(double meters) const
{
    return meters * m_largeFactor;
}

double DistanceUnitsSetting::ConvertLargeToMeters(double value) const
{
    return value / m_largeFactor;
}

unsigned int DistanceUnitsSetting::KeyValue() const
{
    return m_key;
}

const QString& DistanceUnitsSetting::AsciiMetadataName() const
{
    return m_asciiName;
}

const QString& DistanceUnitsSetting::Abreviation() const
{
    return m_abreviation;
}

const QString& DistanceUnitsSetting::LargeAbreviation() const
{
    return m_largeAbreviation;
}
