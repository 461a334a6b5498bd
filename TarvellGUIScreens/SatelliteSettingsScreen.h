#pragma once

#include "IScreen.h"

#include <memory>

class EnumeratedSettingListViewController;
class PushButtonViewController;
class QListWidget;
class Ui_SatelliteSettingsScreen;

// How GNSS positions are shown and referenced: the position format, the datum and the
// geoid model, each a list on its own tab. A touched row is stored at once; the two arrows
// page the position and datum lists (the geoid list is short).
class SatelliteSettingsScreen : public IScreen
{
    Q_OBJECT

public:
    explicit SatelliteSettingsScreen(QWidget* parent);
    ~SatelliteSettingsScreen() override;

    QString ScreenTitle() override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    void Construct(IApplicationModel* applicationModel) override;
    // Takes the three lists' controllers off the tick and deletes them; a second call only
    // forgets the model again.
    void Shutdown() override;

public slots:
    void on_UpButton_clicked();
    void on_DownButton_clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The list that the arrows page on the current tab, null on the geoid tab.
    QListWidget* PagedList() const;

    std::unique_ptr<Ui_SatelliteSettingsScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    IAnimationTimerProvider* m_tickProvider = nullptr;
    EnumeratedSettingListViewController* m_positionController = nullptr;
    EnumeratedSettingListViewController* m_datumController = nullptr;
    EnumeratedSettingListViewController* m_geoidController = nullptr;
    PushButtonViewController* m_backController = nullptr;
};
