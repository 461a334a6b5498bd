#pragma once

#include "IScreen.h"

#include <QList>
#include <memory>

class EnumeratedSettingRadioButtonViewController;
class IAnimationTimerProvider;
class PushButtonViewController;
class Ui_AlignerSettingsScreen;
class ViewController;

// The alignment preferences that decide when an antenna counts as aligned and how the live
// display looks: the three thresholds (shown here, typed on the threshold screen that a
// touch on a value opens), the azimuth, tilt and roll indicator switches, tilt inversion,
// the roll display's increased precision and the azimuth offset. Every control stores its
// setting the moment it is touched.
class AlignerSettingsScreen : public IScreen
{
    Q_OBJECT

public:
    explicit AlignerSettingsScreen(QWidget* parent);
    ~AlignerSettingsScreen() override;

    // Has the next tick check the button of the current azimuth offset.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    QString ScreenTitle() override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    void Construct(IApplicationModel* applicationModel) override;
    // Takes the setting controllers off the tick and deletes them; a second call only
    // forgets the model again.
    void Shutdown() override;

    // A press on a threshold value beeps and opens the threshold entry; the press still
    // reaches the label.
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // The measured orientation is shown against the offset: have every display of it redraw.
    void AzimuthOffsetSettingChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_AlignerSettingsScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    IAnimationTimerProvider* m_tickProvider = nullptr;
    // The three threshold labels, the four switches and the roll-precision switch.
    QList<ViewController*> m_controllers;
    EnumeratedSettingRadioButtonViewController* m_azimuthOffsetController = nullptr;
    PushButtonViewController* m_backController = nullptr;
};
