#pragma once

#include "ISitePreloaderModel.h"
#include "IApplicationSubModel.h"

// The sub-model of the preloaded antenna targets. So far it takes its place in the
// start-up and the shutdown of the application and holds nothing else.
class SitePreloaderModel : public ISitePreloaderModel, public IApplicationSubModel
{
public:
    SitePreloaderModel() = default;
    SitePreloaderModel(const SitePreloaderModel&) = delete;
    SitePreloaderModel& operator=(const SitePreloaderModel&) = delete;

    void Shutdown() override;
};
