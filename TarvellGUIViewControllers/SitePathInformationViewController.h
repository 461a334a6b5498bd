#pragma once

#include "ViewController.h"

class IAlignerModel;
class IEnumeratedSetting;
class ISitePathInformationView;

// Keeps the site or path panel of the alignment screen on the aligner's current target:
// the site, sector and antenna in antenna alignment, the path and its far end in path
// alignment. A change of the target, the mode, the distance units, the coordinate format
// or the geoid marks it dirty; the next animation tick refreshes the panel once.
class SitePathInformationViewController : public ViewController
{
public:
    // A null aligner throws ExceptionCodeBadArgument. Neither is owned.
    SitePathInformationViewController(IAlignerModel* aligner, ISitePathInformationView* view);
    ~SitePathInformationViewController() override;

    // Ends every observation and forgets the aligner and the panel: a later tick does
    // nothing.
    void Disconnect() override;
    void UpdateView() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    // Observes the settings that shape the path lines; a null model observes none.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

private:
    void Observe(IEnumeratedSetting** held, IEnumeratedSetting* setting);
    void Forget(IEnumeratedSetting** held);

    IAlignerModel* m_aligner;
    ISitePathInformationView* m_view;
    IEnumeratedSetting* m_distanceUnits = nullptr;
    IEnumeratedSetting* m_coordinateFormat = nullptr;
    IEnumeratedSetting* m_geoidFormat = nullptr;
    bool m_constructed = false;
};
