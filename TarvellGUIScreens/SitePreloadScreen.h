#pragma once

#include "PreloadScreen.h"

#include <memory>

class Ui_SitePreloadScreen;

// Site Select: the antenna sites preloaded from the office's file. Accept makes the
// picked site the target and returns to the site entry screen.
class SitePreloadScreen : public PreloadScreen
{
    Q_OBJECT

public:
    explicit SitePreloadScreen(QWidget* parent);
    ~SitePreloadScreen() override;

    QString ScreenTitle() override;

private:
    std::unique_ptr<PreloadListViewController>
    MakeListController(IApplicationModel* applicationModel, IGeolocation* position,
                       EnumeratedSetting<DistanceUnitsSetting>* units) override;

    std::unique_ptr<Ui_SitePreloadScreen> m_form;
};
