#pragma once

#include "PreloadScreen.h"

#include <memory>

class Ui_PathPreloadScreen;

// Path Select: the microwave paths preloaded from the office's file. Accept makes the
// picked path the target (with its path length threshold, when it has one) and returns
// to the path entry screen.
class PathPreloadScreen : public PreloadScreen
{
    Q_OBJECT

public:
    explicit PathPreloadScreen(QWidget* parent);
    ~PathPreloadScreen() override;

    QString ScreenTitle() override;

private:
    std::unique_ptr<PreloadListViewController>
    MakeListController(IApplicationModel* applicationModel, IGeolocation* position,
                       EnumeratedSetting<DistanceUnitsSetting>* units) override;

    std::unique_ptr<Ui_PathPreloadScreen> m_form;
};
