#pragma once

#include "IAlignmentTask.h"

#include <memory>

// A microwave path alignment test. Like an antenna test it owns its settings and its path
// target and deletes them with itself; when the constructor throws, the caller keeps both.
class PathAlignmentTask : public IAlignmentTask
{
public:
    // A null pointer throws ExceptionCodeBadArgument.
    PathAlignmentTask(AlignmentSettings* settings, IPathInformation* pathInformation);
    ~PathAlignmentTask() override;

    AlignmentSettings* Settings() const override;
    AlignmentInformationType Type() const override;
    IAlignmentInformation* Info() const override;
    ISiteInformation* SiteInfo(bool* ok) const override;
    IPathInformation* PathInfo(bool* ok) const override;
    AlignmentTaskStatus GetStatus() const override;
    void SetTaskStatus(AlignmentTaskStatus status) override;

private:
    std::unique_ptr<AlignmentSettings> m_settings;
    std::unique_ptr<IPathInformation> m_pathInformation;
    AlignmentTaskStatus m_status;
};
