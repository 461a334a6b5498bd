#pragma once

#include "ObservableModel.h"

// The reports of every site and path: saving a measurement with its screenshot and
// keeping the PDF, CSV and work-order reports current. Observers hear of every report
// saved or deleted.
class IReportManager : public ObservableModel
{
public:
    virtual ~IReportManager() = default;
};
