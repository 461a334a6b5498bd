#pragma once

#include "IScreen.h"

#include <memory>

class EnumeratedSettingListViewController;
class PushButtonViewController;
class Ui_HeightSettingsScreen;

// The source of the antenna height that measurements use (rangefinder, GNSS above mean sea
// level, manual, above ground), one list; a touched row is stored at once.
class HeightSettingsScreen : public IScreen
{
    Q_OBJECT

public:
    explicit HeightSettingsScreen(QWidget* parent);
    ~HeightSettingsScreen() override;

    QString ScreenTitle() override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_HeightSettingsScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    PushButtonViewController* m_backController = nullptr;
    EnumeratedSettingListViewController* m_listController = nullptr;
};
