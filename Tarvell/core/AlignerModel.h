#pragma once

#include "IAlignerModel.h"
#include "IApplicationSubModel.h"
#include "IModelObserver.h"
#include "IMutableGeolocation.h"
#include "MutableOrientation.h"

#include <QString>

// What the technician is aligning and where it should point. In site mode the target
// angles come straight from the site information; in path mode they are worked out from
// the instrument's own GNSS position (the near end) to the far end of the microwave path,
// and worked out again whenever that position changes.
class AlignerModel : public IAlignerModel, public IApplicationSubModel, public IModelObserver
{
public:
    AlignerModel();
    AlignerModel(const AlignerModel&) = delete;
    AlignerModel& operator=(const AlignerModel&) = delete;

    AlignmentInformationType GetMode() override;
    IAlignmentInformation* GetCurrentAlignmentInformation() override;
    IPathInformation* GetPathInformation() override;
    ISiteInformation* GetSiteInformation() override;
    IMutableOrientation* GetTargetOrientation() override;
    void SetMode(AlignmentInformationType mode) override;
    void SetSiteInformation(ISiteInformation* siteInformation) override;
    void SetPathInformation(IPathInformation* pathInformation) override;
    void SetJobMode(bool jobMode) override;
    bool IsJobMode() override;

    void Construct(IApplicationModel* applicationModel) override;
    // Stops watching the GNSS position.
    void Shutdown() override;

    // The GNSS position moved: the path target follows it. The aligner's own observers
    // are not told; the target orientation tells its observers itself.
    void ModelDidChange(IObservableModel* model) override;

    // The instrument's live position, the near end of a microwave path; watched from now
    // on (null watches nothing). Does not work out the target by itself.
    void SetGeolocationSource(IMutableGeolocation* geolocation);

private:
    void RecalculateTargetOrientation();
    void CalculatePathTargetOrientation();
    void LogError(const QString& message, const char* sourceFile, int line);

    IApplicationModel* m_applicationModel = nullptr;
    AlignmentInformationType m_mode = AlignmentInformationType::Site;
    IPathInformation* m_pathInformation = nullptr;
    ISiteInformation* m_siteInformation = nullptr;
    IMutableGeolocation* m_geolocationSource = nullptr;
    MutableOrientation m_targetOrientation;
    bool m_jobMode = false;
};
