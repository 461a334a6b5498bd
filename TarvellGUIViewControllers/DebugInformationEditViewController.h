#pragma once

#include "IConstructable.h"
#include "IModelObserver.h"

#include <QVector>

class DateLineEditViewController;
class IntegerLineEditViewController;
class LineEditViewController;
class QPushButton;

// Backs the administrator page: shows the stored calibration date and serial number in
// their fields, enables Save only while both entries are valid, and writes both back into
// the preferences when the page saves.
class DebugInformationEditViewController final : public IModelObserver, public IConstructable
{
public:
    // None is owned; a null one throws ExceptionCodeBadArgument. Follows both entries.
    DebugInformationEditViewController(IntegerLineEditViewController* serialNumber,
                                       DateLineEditViewController* calibrationDate, QPushButton* saveButton);
    ~DebugInformationEditViewController();

    // An entry's validity flipped.
    void ModelDidChange(IObservableModel* model) override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // Stores the date, then the serial number, when both entries are valid.
    void SaveAdminInformation();
    // Puts the stored values into the fields.
    void DisplayAdminInformation();
    // Save is enabled exactly while every entry is valid.
    void UpdateValidityStatus();

private:
    QVector<LineEditViewController*> m_entries;
    IApplicationModel* m_applicationModel = nullptr;
    QPushButton* m_saveButton;
    DateLineEditViewController* m_calibrationDate;
    IntegerLineEditViewController* m_serialNumber;
};
