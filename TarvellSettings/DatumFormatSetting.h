#pragma once

#include "EnumeratedSetting.h"
#include "IDatumFormatSetting.h"

#include <QVector>

// The datums the technician can choose: WGS84, WGS72, OSGB36, ED50, ED79, SAD69 and
// NAD83, each with the code the coordinate conversion service knows it by.
class DatumFormatSetting : public IDatumFormatSetting
{
public:
    DatumFormatSetting(const QString& displayName, const QString& libraryCode, unsigned int key);
    DatumFormatSetting(const DatumFormatSetting&) = delete;
    DatumFormatSetting& operator=(const DatumFormatSetting&) = delete;

    // Built on first use and kept until the process ends.
    static const QVector<DatumFormatSetting*>& AllValues();
    // WGS84.
    static DatumFormatSetting* DefaultValue();

    const QString& DisplayName() const override;
    unsigned int KeyValue() const override;
    // The display name; job files name the datum by it.
    const QString& AsciiMetadataName() const override;

    // The conversion service's code for this datum, such as "WGE".
    const QString& LibraryCode() const;

    KLT_CoordinateSystem_t ConvertToWGS84(KLT_CoordinateSystem_t* position,
                                          HeightSource heightSource,
                                          MSP::CCS::HeightType::Enum geoid,
                                          bool* valid = nullptr) const override;
    KLT_CoordinateSystem_t ConvertToCurrentDatum(KLT_CoordinateSystem_t* position,
                                                 HeightSource heightSource,
                                                 MSP::CCS::HeightType::Enum geoid,
                                                 bool* valid = nullptr) const override;

    // Converts a geodetic position between two datums and height references. When both
    // height references are the same the height is passed through untouched. The
    // service's exceptions reach the caller; result is written only on success.
    static void ConvertDatum(KLT_CoordinateSystem_t* position, const char* sourceCode,
                             MSP::CCS::HeightType::Enum sourceHeightType, const char* targetCode,
                             MSP::CCS::HeightType::Enum targetHeightType,
                             KLT_CoordinateSystem_t* result);

private:
    const QString m_displayName;
    const QString m_libraryCode;
    const unsigned int m_key;
};

extern template class EnumeratedSetting<DatumFormatSetting>;
