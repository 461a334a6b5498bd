#pragma once

#include "IAlignmentTask.h"

#include <memory>

// An antenna alignment test. The task owns its settings and its site target and deletes
// them with itself; when the constructor throws, the caller keeps both.
class SiteAlignmentTask : public IAlignmentTask
{
public:
    // A null pointer throws ExceptionCodeBadArgument.
    SiteAlignmentTask(AlignmentSettings* settings, ISiteInformation* siteInformation);
    ~SiteAlignmentTask() override;

    AlignmentSettings* Settings() const override;
    AlignmentInformationType Type() const override;
    IAlignmentInformation* Info() const override;
    ISiteInformation* SiteInfo(bool* ok) const override;
    IPathInformation* PathInfo(bool* ok) const override;
    AlignmentTaskStatus GetStatus() const override;
    void SetTaskStatus(AlignmentTaskStatus status) override;

private:
    std::unique_ptr<AlignmentSettings> m_settings;
    std::unique_ptr<ISiteInformation> m_siteInformation;
    AlignmentTaskStatus m_status;
};
