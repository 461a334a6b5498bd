#pragma once

#include "AlignmentInformationType.h"
#include "IAlignmentInformation.h"
#include "IMutableOrientation.h"
#include "IPathInformation.h"
#include "ISiteInformation.h"
#include "ObservableModel.h"

// What the technician is aligning and where it should point: an antenna of a site (the
// site information carries the target angles) or a microwave path (the target is worked
// out from the instrument's own position to the far end). Observers are told when the
// mode or the target changes.
class IAlignerModel : public ObservableModel
{
public:
    virtual AlignmentInformationType GetMode() = 0;
    // The site information in site mode, the path information in path mode, else null.
    virtual IAlignmentInformation* GetCurrentAlignmentInformation() = 0;
    // The path target, or null; not owned by the model.
    virtual IPathInformation* GetPathInformation() = 0;
    // The site target, or null; not owned by the model.
    virtual ISiteInformation* GetSiteInformation() = 0;
    // Owned by the model; its angles are valid only while the target supplies them.
    virtual IMutableOrientation* GetTargetOrientation() = 0;
    // A change of mode recomputes the target and notifies; the same mode does nothing.
    virtual void SetMode(AlignmentInformationType mode) = 0;
    // Keeps the pointer itself (null allowed, never deleted here), recomputes the target
    // and notifies.
    virtual void SetSiteInformation(ISiteInformation* siteInformation) = 0;
    virtual void SetPathInformation(IPathInformation* pathInformation) = 0;
    // Whether the alignment was opened from a job's task; no notification.
    virtual void SetJobMode(bool jobMode) = 0;
    virtual bool IsJobMode() = 0;

    virtual ~IAlignerModel() = default;
};
