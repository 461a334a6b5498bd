#pragma once

#include "IAlignerThresholdParser.h"
#include "IConstructable.h"
#include "IModelObserver.h"

#include <QList>

class IntegerLineEditViewController;
class LineEditViewController;
class NumberLineEditViewController;
class QPushButton;

// The entry of the three alignment thresholds: fills the azimuth, tilt and roll fields
// from the preferences, keeps the accept button enabled exactly while all three hold valid
// entries, and stores them together when the technician accepts.
class OrientationThresholdEditViewController : public IModelObserver,
                                               public IConstructable,
                                               public IAlignerThresholdParser
{
public:
    // None is owned; the entries must outlive the controller. A null entry throws
    // ExceptionCodeBadArgument.
    OrientationThresholdEditViewController(IntegerLineEditViewController* azimuth,
                                           NumberLineEditViewController* tilt,
                                           IntegerLineEditViewController* roll,
                                           QPushButton* acceptButton);
    OrientationThresholdEditViewController(const OrientationThresholdEditViewController&) = delete;
    OrientationThresholdEditViewController& operator=(const OrientationThresholdEditViewController&) = delete;
    ~OrientationThresholdEditViewController() override;

    // An entry's validity flipped.
    void ModelDidChange(IObservableModel* model) override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // Azimuth, tilt and roll, all or nothing, as absolute values.
    void UpdateThresholdSettings() override;

    void UpdateValidityStatus();
    // Puts the stored thresholds into the fields: azimuth and roll as whole degrees (the
    // fraction cut off), tilt with one decimal. A stored value that is no finite number,
    // or a whole-degree value beyond the integer range, leaves its field empty. Without an
    // application model every field is emptied.
    void DisplayThresholdInformation();

private:
    IApplicationModel* m_applicationModel = nullptr;
    QPushButton* m_acceptButton;
    QList<LineEditViewController*> m_entries;
    IntegerLineEditViewController* m_azimuth;
    NumberLineEditViewController* m_tilt;
    IntegerLineEditViewController* m_roll;
};
