#pragma once

#include "EnumeratedSetting.h"
#include "IConstructable.h"
#include "IHeightParser.h"
#include "IModelObserver.h"

class DistanceUnitsSetting;
class NumberLineEditViewController;
class QPushButton;

// The one field of the manual height screen: the antenna height typed in the
// technician's distance unit and handed back in metres. Accept is on only while the
// field holds a usable height.
class HeightEntryViewController : public IModelObserver, public IHeightParser, public IConstructable
{
public:
    // Neither is owned.
    HeightEntryViewController(NumberLineEditViewController* height, QPushButton* accept);
    HeightEntryViewController(const HeightEntryViewController&) = delete;
    HeightEntryViewController& operator=(const HeightEntryViewController&) = delete;

    void ModelDidChange(IObservableModel* model) override;
    // False for a height whose metres do not fit a stored (single-precision) height.
    bool GetParsedHeightInformation(float* metres) override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    ~HeightEntryViewController() override;

    void UpdateValidityStatus();
    // Shows the stored manual or above-ground height, by the height source in force.
    void RestoreHeightValue();

private:
    IApplicationModel* m_applicationModel = nullptr;
    EnumeratedSetting<DistanceUnitsSetting>* m_units = nullptr;
    NumberLineEditViewController* m_height;
    QPushButton* m_accept;
};
