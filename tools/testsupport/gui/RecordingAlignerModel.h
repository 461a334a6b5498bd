#pragma once

#include "IAlignerModel.h"
#include "MutableOrientation.h"

#include <QList>

// An aligner for tests: it keeps what it is given, records every mode it is set to and
// notifies its observers as the real one does (a mode change, a new target).
class RecordingAlignerModel : public IAlignerModel
{
public:
    AlignmentInformationType GetMode() override { return mode; }
    IAlignmentInformation* GetCurrentAlignmentInformation() override
    {
        if (mode == AlignmentInformationType::Site)
            return site;
        if (mode == AlignmentInformationType::Path)
            return path;
        return nullptr;
    }
    IPathInformation* GetPathInformation() override { return path; }
    ISiteInformation* GetSiteInformation() override { return site; }
    IMutableOrientation* GetTargetOrientation() override { return &target; }
    void SetMode(AlignmentInformationType newMode) override
    {
        modesSet.append(newMode);
        if (newMode == mode)
            return;
        mode = newMode;
        NotifyObserversOfChange();
    }
    void SetSiteInformation(ISiteInformation* siteInformation) override
    {
        site = siteInformation;
        NotifyObserversOfChange();
    }
    void SetPathInformation(IPathInformation* pathInformation) override
    {
        path = pathInformation;
        NotifyObserversOfChange();
    }
    void SetJobMode(bool on) override { jobMode = on; }
    bool IsJobMode() override { return jobMode; }

    AlignmentInformationType mode = AlignmentInformationType::Site;
    QList<AlignmentInformationType> modesSet;
    ISiteInformation* site = nullptr;
    IPathInformation* path = nullptr;
    MutableOrientation target;
    bool jobMode = false;
};
