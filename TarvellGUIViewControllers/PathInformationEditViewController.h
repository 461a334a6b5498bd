#pragma once

#include "EnumeratedSetting.h"
#include "IConstructable.h"
#include "IModelObserver.h"
#include "IPathInfoParser.h"

#include <QList>

class BooleanSettingPushbuttonViewController;
class DistanceUnitsSetting;
class GeolocationLineEditViewController;
class IdentifierLineEditViewController;
class LineEditViewController;
class NumberLineEditViewController;
class QPushButton;

// The fields of the path entry screen: path identifier, the far end's latitude,
// longitude and height, and the maximum path length with its warning switch. Positions
// are typed in the technician's datum and geoid, the height in the small distance unit
// and the maximum path in the large one; the built target and the stored threshold are
// WGS84 and metres.
class PathInformationEditViewController : public IModelObserver,
                                          public IPathInfoParser,
                                          public IConstructable
{
public:
    // Owns the five field controllers and the switch, not the button or the setting.
    PathInformationEditViewController(IdentifierLineEditViewController* pathId,
                                      GeolocationLineEditViewController* latitude,
                                      GeolocationLineEditViewController* longitude,
                                      NumberLineEditViewController* height,
                                      BooleanSettingPushbuttonViewController* warningSwitch,
                                      NumberLineEditViewController* maximumPath,
                                      QPushButton* accept,
                                      EnumeratedSetting<DistanceUnitsSetting>* units);
    PathInformationEditViewController(const PathInformationEditViewController&) = delete;
    PathInformationEditViewController& operator=(const PathInformationEditViewController&) = delete;

    void ModelDidChange(IObservableModel* model) override;
    ~PathInformationEditViewController() override;
    IPathInformation* CreateParsedPathInformation() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    void UpdateValidityStatus();
    // Locks the identifier and the far end; the maximum path and its switch stay usable.
    void SetLock(bool locked);
    // Stores the maximum path length when the technician changed the value shown.
    void UpdateThresholdSettings();
    // Shows a target; null empties the fields and turns Accept off.
    void DisplayPathInformation(IPathInformation* path);

private:
    bool AllFieldsValid() const;

    IApplicationModel* m_applicationModel = nullptr;
    EnumeratedSetting<DistanceUnitsSetting>* m_units;
    IdentifierLineEditViewController* m_pathId;
    GeolocationLineEditViewController* m_latitude;
    GeolocationLineEditViewController* m_longitude;
    NumberLineEditViewController* m_height;
    BooleanSettingPushbuttonViewController* m_warningSwitch;
    NumberLineEditViewController* m_maximumPath;
    QList<LineEditViewController*> m_fields;
    QPushButton* m_accept;
    double m_displayedThreshold = 0.0;
};
