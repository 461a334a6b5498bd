#pragma once

#include "IJobParserModel.h"
#include "IApplicationSubModel.h"

// The sub-model of the jobs file. So far it takes its place in the start-up and the
// shutdown of the application and holds nothing else.
class JobParserModel : public IJobParserModel, public IApplicationSubModel
{
public:
    JobParserModel() = default;
    JobParserModel(const JobParserModel&) = delete;
    JobParserModel& operator=(const JobParserModel&) = delete;

    void Shutdown() override;
};
