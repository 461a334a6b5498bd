/*
 * Holds one path alignment test. It owns its settings and its path target through unique pointers,
 * and keeps a status that starts as Incomplete and changes only through SetTaskStatus. As a path
 * task it answers the site query with null and ok false, and the path query with its target and ok
 * true.
 */
#include "PathAlignmentTask.h"

#include "AlignmentSettings.h"
#include "ExceptionCodes.h"

PathAlignmentTask::PathAlignmentTask(AlignmentSettings* settings, IPathInformation* pathInformation)
    : m_status(AlignmentTaskStatus::Incomplete)
{
    // Both pointers are checked before either is adopted, so a throw leaves both objects with the
    // caller.
    if (!settings || !pathInformation)
        throw ExceptionCodeBadArgument;
    m_settings.reset(settings);
    m_pathInformation.reset(pathInformation);
}

PathAlignmentTask::~PathAlignmentTask() = default;

AlignmentSettings* PathAlignmentTask::Settings() const
{
    return m_settings.get();
}

AlignmentInformationType PathAlignmentTask::Type() const
{
    return AlignmentInformationType::Path;
}

IAlignmentInformation* PathAlignmentTask::Info() const
{
    return m_pathInformation.get();
}

ISiteInformation* PathAlignmentTask::SiteInfo(bool* ok) const
{
    // The ok flag is optional: a null flag is skipped and the answer is still null.
    if (ok)
        *ok = false;
    return nullptr;
}

IPathInformation* PathAlignmentTask::PathInfo(bool* ok) const
{
    if (ok)
        *ok = true;
    return m_pathInformation.get();
}

AlignmentTaskStatus PathAlignmentTask::GetStatus() const
{
    return m_status;
}

void PathAlignmentTask::SetTaskStatus(AlignmentTaskStatus status)
{
    m_status = status;
}
