#pragma once

#include "ViewController.h"

class IEnumeratedSetting;
class IGpsInformationView;
class IHeight;
class IMutableGeolocation;

// Keeps the position panel of the alignment screen current: a change of the GNSS
// position, the shared height, the distance units, the coordinate format or the height
// source marks it dirty, and the next animation tick has the panel rebuild its texts and
// repaints it once.
class GeolocationInfoViewController : public ViewController
{
public:
    // Both are required (ExceptionCodeBadArgument otherwise); neither is owned.
    GeolocationInfoViewController(IMutableGeolocation* geolocation, IGpsInformationView* view);
    ~GeolocationInfoViewController() override;

    // Ends every observation and forgets the position and the panel: a later tick does
    // nothing.
    void Disconnect() override;
    void UpdateView() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    // Observes the settings and the height that shape the panel's texts.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

private:
    void Observe(IObservableModel** held, IObservableModel* model);
    void Forget(IObservableModel** held);

    IMutableGeolocation* m_geolocation;
    IGpsInformationView* m_view;
    IObservableModel* m_distanceUnits = nullptr;
    IObservableModel* m_coordinateFormat = nullptr;
    IObservableModel* m_heightSource = nullptr;
    IObservableModel* m_height = nullptr;
    bool m_constructed = false;
};
