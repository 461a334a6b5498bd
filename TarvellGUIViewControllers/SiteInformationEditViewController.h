#pragma once

#include "IConstructable.h"
#include "IModelObserver.h"
#include "ISiteInfoParser.h"

#include <QList>

class IdentifierLineEditViewController;
class LineEditViewController;
class OrientationIntegerLineEditViewController;
class OrientationLineEditViewController;
class QPushButton;

// The six fields of the site entry screen: site, sector, antenna and the target azimuth,
// tilt and roll. Accept is on only while all six hold entries. Tilt is typed as the
// technician sees it: with the inverted tilt display a typed 5 is stored as -5.
class SiteInformationEditViewController : public IModelObserver,
                                          public ISiteInfoParser,
                                          public IConstructable
{
public:
    // Owns the six field controllers, not the button.
    SiteInformationEditViewController(IdentifierLineEditViewController* site,
                                      IdentifierLineEditViewController* sector,
                                      IdentifierLineEditViewController* antenna,
                                      OrientationIntegerLineEditViewController* azimuth,
                                      OrientationLineEditViewController* tilt,
                                      OrientationLineEditViewController* roll,
                                      QPushButton* accept);
    SiteInformationEditViewController(const SiteInformationEditViewController&) = delete;
    SiteInformationEditViewController& operator=(const SiteInformationEditViewController&) = delete;

    void ModelDidChange(IObservableModel* model) override;
    ~SiteInformationEditViewController() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    ISiteInformation* CreateParsedSiteInformation() override;

    void UpdateValidityStatus();
    // Locks the six fields (a job's target cannot be edited).
    void SetLock(bool locked);
    // Shows a target; null empties the fields and turns Accept off.
    void DisplaySiteInformation(ISiteInformation* site);

private:
    bool TiltDisplayInverted() const;

    IdentifierLineEditViewController* m_site;
    IdentifierLineEditViewController* m_sector;
    IdentifierLineEditViewController* m_antenna;
    OrientationIntegerLineEditViewController* m_azimuth;
    OrientationLineEditViewController* m_tilt;
    OrientationLineEditViewController* m_roll;
    QPushButton* m_accept;
    QList<LineEditViewController*> m_fields;
    IApplicationModel* m_applicationModel = nullptr;
};
