#pragma once

#include "ObservableModel.h"

#include <QString>

// The filter of the report list.
class IFilterManager : public ObservableModel
{
public:
    // Kept exactly as typed: blanks stay, and there is no length limit.
    virtual void SetFilter(const QString& text) = 0;
    virtual QString GetFilter() = 0;
    virtual void ClearFilter() = 0;
    virtual ~IFilterManager() = default;
};
