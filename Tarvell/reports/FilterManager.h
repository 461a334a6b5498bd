#pragma once

#include "IApplicationSubModel.h"
#include "IFilterManager.h"

#include <QString>

// The search text of the report-filter screen, which narrows the report lists to the
// identifiers that contain it. Opening a report clears it. Changing it tells nobody.
class FilterManager final : public IFilterManager, public IApplicationSubModel
{
public:
    FilterManager() = default;
    FilterManager(const FilterManager&) = delete;
    FilterManager& operator=(const FilterManager&) = delete;

    void SetFilter(const QString& text) override;
    QString GetFilter() override;
    void ClearFilter() override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

private:
    QString m_filter;
    IApplicationModel* m_applicationModel = nullptr;
};
