#pragma once

#include "IScreen.h"

#include <memory>

class BooleanSettingPushbuttonViewController;
class EnumeratedSettingListViewController;
class PushButtonViewController;
class Ui_TimeZoneScreen;

// The instrument's time zone, picked from a list that the two arrows page through, and
// the daylight-saving switch. A touched row or the switch is stored at once.
class TimeZoneScreen : public IScreen
{
    Q_OBJECT

public:
    explicit TimeZoneScreen(QWidget* parent);
    ~TimeZoneScreen() override;

    QString ScreenTitle() override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

public slots:
    // One page up or down; the selection stays.
    void on_UpButton_pressed();
    void on_DownButton_pressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_TimeZoneScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    PushButtonViewController* m_backController = nullptr;
    EnumeratedSettingListViewController* m_listController = nullptr;
    BooleanSettingPushbuttonViewController* m_daylightSavingsController = nullptr;
};
