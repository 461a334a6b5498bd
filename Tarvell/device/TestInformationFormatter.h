#pragma once

#include "IApplicationSubModel.h"
#include "IInformationFormatterModel.h"

// Position texts for screens that run without a position: every text is the "---"
// placeholder and there is no distance.
class TestInformationFormatter : public IApplicationSubModel, public IInformationFormatterModel
{
public:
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
    // An empty text; nothing is written through distance.
    QString DistanceToTargetText(double* distance) override;

    void Shutdown() override;
};
