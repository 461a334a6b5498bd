#pragma once

#include "AlignmentInformationType.h"
#include "IAlignmentInformation.h"
#include "IPathInformation.h"
#include "ISiteInformation.h"

class AlignmentSettings;

// The state of one alignment test of a job: no result yet, a result that did not pass,
// or a result that passed.
enum class AlignmentTaskStatus : int
{
    Incomplete = 0,
    Complete = 1,
    Passed = 2
};

// One alignment test of a job: the settings that apply while it is performed, its target
// (an antenna of a site or a path) and whether it has been done.
class IAlignmentTask
{
public:
    virtual AlignmentSettings* Settings() const = 0;
    virtual AlignmentInformationType Type() const = 0;
    virtual IAlignmentInformation* Info() const = 0;
    // The target as a site (or path) information; null, with the flag false, for a task of
    // the other kind. The flag is written only when a pointer is given.
    virtual ISiteInformation* SiteInfo(bool* ok) const = 0;
    virtual IPathInformation* PathInfo(bool* ok) const = 0;
    virtual AlignmentTaskStatus GetStatus() const = 0;
    virtual void SetTaskStatus(AlignmentTaskStatus status) = 0;
    // Last, after the operations, so that a task may be deleted through this view.
    virtual ~IAlignmentTask() = default;
};
