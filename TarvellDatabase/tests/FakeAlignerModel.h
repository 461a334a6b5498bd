/*
 * A test double of the aligner model whose state lives in public fields that tests set and read
 * directly. The two information setters store the pointer, count the call and pass the object to
 * Adopt, which takes ownership of each distinct non-null object once; an object replaced by a
 * later hand-over stays owned until the model is destroyed.
 */
#pragma once

#include "IAlignerModel.h"
#include "MutableOrientation.h"

#include <memory>
#include <vector>

// An aligner model for database tests: it keeps the targets it is handed, counts the
// hand-overs, and owns every target it was given so that nothing outlives the test.
class FakeAlignerModel : public IAlignerModel
{
public:
    AlignmentInformationType GetMode() override { return mode; }
    // Only Site and Path modes give an object; any other mode gives nullptr even when one was
    // handed over.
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
    void SetMode(AlignmentInformationType newMode) override { mode = newMode; }
    void SetSiteInformation(ISiteInformation* siteInformation) override
    {
        ++siteHandOvers;
        site = siteInformation;
        Adopt(siteInformation);
    }
    void SetPathInformation(IPathInformation* pathInformation) override
    {
        ++pathHandOvers;
        path = pathInformation;
        Adopt(pathInformation);
    }
    void SetJobMode(bool jobMode) override { job = jobMode; }
    bool IsJobMode() override { return job; }

    AlignmentInformationType mode = AlignmentInformationType::Site;
    ISiteInformation* site = nullptr;
    IPathInformation* path = nullptr;
    MutableOrientation target;
    bool job = false;
    int siteHandOvers = 0;
    int pathHandOvers = 0;

private:
    // A pointer already held is skipped, so handing over the same object twice never puts it under
    // two unique_ptrs.
    void Adopt(IAlignmentInformation* information)
    {
        if (!information)
            return;
        for (const auto& owned : m_owned)
        {
            if (owned.get() == information)
                return;
        }
        m_owned.emplace_back(information);
    }

    std::vector<std::unique_ptr<IAlignmentInformation>> m_owned;
};
