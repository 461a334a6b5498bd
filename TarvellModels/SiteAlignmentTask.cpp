/*
 * Binds an antenna alignment task to the settings and site target it was built with and always
 * reports itself as a site task. Its status starts as Incomplete and changes only through
 * SetTaskStatus.
 */
#include "SiteAlignmentTask.h"

#include "AlignmentSettings.h"
#include "ExceptionCodes.h"

SiteAlignmentTask::SiteAlignmentTask(AlignmentSettings* settings, ISiteInformation* siteInformation)
    : m_status(AlignmentTaskStatus::Incomplete)
{
    // Both pointers are checked before either is put into a unique_ptr, so a throw here deletes
    // neither.
    if (!settings || !siteInformation)
        throw ExceptionCodeBadArgument;
    m_settings.reset(settings);
    m_siteInformation.reset(siteInformation);
}

SiteAlignmentTask::~SiteAlignmentTask() = default;

AlignmentSettings* SiteAlignmentTask::Settings() const
{
    return m_settings.get();
}

AlignmentInformationType SiteAlignmentTask::Type() const
{
    return AlignmentInformationType::Site;
}

IAlignmentInformation* SiteAlignmentTask::Info() const
{
    return m_siteInformation.get();
}

// ok may be null and is then left untouched. A site task always answers with its target and true.
ISiteInformation* SiteAlignmentTask::SiteInfo(bool* ok) const
{
    if (ok)
        *ok = true;
    return m_siteInformation.get();
}

// A site task never has a path target: the answer is always null, with ok set to false.
IPathInformation* SiteAlignmentTask::PathInfo(bool* ok) const
{
    if (ok)
        *ok = false;
    return nullptr;
}

AlignmentTaskStatus SiteAlignmentTask::GetStatus() const
{
    return m_status;
}

void SiteAlignmentTask::SetTaskStatus(AlignmentTaskStatus status)
{
    m_status = status;
}
