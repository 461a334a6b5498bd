#pragma once

#include "ObservableModel.h"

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
};
