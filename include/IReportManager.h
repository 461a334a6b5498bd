#pragma once

#include "ObservableModel.h"

#include <QString>

class ICdmReportGenerator;

// The reports of every site and path: saving a measurement with its screenshot and
// keeping the PDF, CSV and work-order reports current. Observers hear of every report
// saved or deleted.
class IReportManager : public ObservableModel
{
public:
    // The writer of the work-order result files, owned by the report manager.
    virtual ICdmReportGenerator* GetCdmReportGenerator() = 0;

    virtual ~IReportManager() = default;

    // The state of the save under way, for whoever reports it: 3 while the save command
    // runs, then 0 success, 1 failure, 2 no space.
    virtual void SetSaveStatus(int status) = 0;
    // Takes a screenshot of the screen for the next save; false when none came back.
    virtual bool CaptureScreenshot() = 0;
    // Copies the measured orientation, the position and the height of the active source
    // for the next save; false when one of them is missing.
    virtual bool CaptureMeasurementValues() = 0;
    // Stores the captured measurement with its screenshot for the current site or path.
    // False, with a reason in error where there is one, when a check or a write fails.
    virtual bool SaveMeasurement(QString& error) = 0;
};
