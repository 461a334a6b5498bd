#pragma once

#include "HeightSource.h"
#include "IApplicationSubModel.h"
#include "IInformationFormatterModel.h"
#include "IModelObserver.h"
#include "KLT_Coordinate.h"

#include <QList>

class CoordinateFormatSetting;
class QDateTime;
class IAlignerModel;
class IDistanceUnitsSetting;
class IEnumeratedSetting;
class IHeight;
class IMutableGeolocation;
class IObservableModel;

// The texts of the live position and of the microwave path's far end shown beside the
// alignment, in the technician's coordinate format, datum, geoid, height source, units,
// date format and time zone. The converted positions are kept and worked out again only
// on the first request after an observed model changed, so a view that asks for every
// text on every animation tick costs one conversion per change.
class InformationFormatter : public IApplicationSubModel,
                             public IInformationFormatterModel,
                             public IModelObserver
{
public:
    InformationFormatter();
    InformationFormatter(const InformationFormatter&) = delete;
    InformationFormatter& operator=(const InformationFormatter&) = delete;

    QString CurrentPositionXText() override;
    QString CurrentPositionYText() override;
    QString CurrentPositionZText() override;
    QString TargetPositionXText() override;
    QString TargetPositionYText() override;
    QString TargetPositionZText() override;
    QString XLabel() override;
    QString YLabel() override;
    QString ZLabel() override;
    QString DateText() override;
    QString TimeText() override;
    QString DistanceToTargetText(double* distance) override;

    // Takes the settings and models the texts depend on and starts observing them.
    void Construct(IApplicationModel* applicationModel) override;
    // Stops observing.
    void Shutdown() override;

    void ModelDidChange(IObservableModel* model) override;

private:
    enum class Axis
    {
        First,
        Second,
        Third
    };

    void RecalculateCurrentPosition();
    void RecalculateTargetPosition();
    // The WGS84 position on the chosen datum and in the chosen coordinate system; false
    // when either conversion produced no position.
    bool ConvertPosition(KLT_CoordinateSystem_t* position, HeightSource heightSource,
                         KLT_CoordinateSystem_t* result) const;
    QString CoordinateText(const KLT_CoordinateSystem_t& position, Axis axis) const;
    QString CurrentPositionText(Axis axis);
    QString TargetPositionText(Axis axis);
    // The fix time in the chosen time zone; false when there is none to show.
    bool LocalFixTime(QDateTime* local) const;

    const CoordinateFormatSetting* CoordinateFormat() const;
    const IDistanceUnitsSetting* DistanceUnits() const;

    IApplicationModel* m_applicationModel = nullptr;
    IEnumeratedSetting* m_distanceUnits = nullptr;
    IEnumeratedSetting* m_coordinateFormat = nullptr;
    IEnumeratedSetting* m_datumFormat = nullptr;
    IEnumeratedSetting* m_heightSource = nullptr;
    IEnumeratedSetting* m_dateFormat = nullptr;
    IEnumeratedSetting* m_timeZone = nullptr;
    IEnumeratedSetting* m_geoidFormat = nullptr;
    IMutableGeolocation* m_geolocation = nullptr;
    IHeight* m_height = nullptr;
    IAlignerModel* m_alignerModel = nullptr;
    QList<IObservableModel*> m_observed;

    KLT_CoordinateSystem_t m_currentPosition;
    bool m_currentPositionConverted = false;
    bool m_currentHeightValid = false;
    bool m_recalculateCurrentPosition = true;

    KLT_CoordinateSystem_t m_targetPosition;
    bool m_targetInvalid = true;
    bool m_recalculateTargetPosition = true;
};
