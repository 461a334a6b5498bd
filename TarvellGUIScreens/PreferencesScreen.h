#pragma once

#include "IScreen.h"

#include <QList>
#include <memory>

class BooleanSettingPushbuttonViewController;
class EnumeratedSettingRadioButtonViewController;
class PushButtonViewController;
class QLabel;
class Ui_PreferencesScreen;

// The general preferences: distance unit and date format as rows of radio buttons, the
// sound switch, and the doors to calibration, firmware upgrade, time zone and technician
// identifier, and the user manual. The lower header names the instrument's serial number and the GNSS
// receiver's firmware version.
class PreferencesScreen : public IScreen
{
    Q_OBJECT

public:
    explicit PreferencesScreen(QWidget* parent);
    ~PreferencesScreen() override;

    // Writes the serial number and GNSS firmware version into the lower header.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    QString ScreenTitle() override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    void Construct(IApplicationModel* applicationModel) override;
    // Takes the two radio rows off the tick and deletes them; a second call only forgets
    // the model again.
    void Shutdown() override;

public slots:
    // The user manual.
    void HelpButtonPressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places a row of radio buttons to the right of its caption, filling the screen's width
    // but for a margin.
    void LayOutRadioRow(QLabel* caption, EnumeratedSettingRadioButtonViewController* row);

    std::unique_ptr<Ui_PreferencesScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    IAnimationTimerProvider* m_tickProvider = nullptr;
    EnumeratedSettingRadioButtonViewController* m_distanceUnitsController = nullptr;
    EnumeratedSettingRadioButtonViewController* m_dateFormatController = nullptr;
    BooleanSettingPushbuttonViewController* m_soundController = nullptr;
    // Back, firmware upgrade, calibration, time zone, technician identifier.
    QList<PushButtonViewController*> m_buttonControllers;
};
