/*
 * Builds the Path Select form and supplies its base with the list controller over the path
 * preloader. The constructor hands the shared widgets and the heading to UseForm. The base later
 * calls MakeListController from Construct, passing the position and distance unit it has found.
 */
#include "PathPreloadScreen.h"

#include "IApplicationModel.h"
#include "PathPreloadListViewController.h"
#include "ui_PathPreloadScreen.h"

PathPreloadScreen::PathPreloadScreen(QWidget* parent)
    : PreloadScreen(parent)
    , m_form(std::make_unique<Ui_PathPreloadScreen>())
{
    m_form->setupUi(this);
    UseForm({m_form->BackButton, m_form->BackLabel, m_form->PathPreloadList, m_form->PathLabel,
             m_form->AcceptButton, m_form->AcceptLabel, m_form->UpButton, m_form->DownButton},
            QStringLiteral("Paths"));
}

PathPreloadScreen::~PathPreloadScreen() = default;

QString PathPreloadScreen::ScreenTitle()
{
    return QStringLiteral("Path Select");
}

std::unique_ptr<PreloadListViewController>
PathPreloadScreen::MakeListController(IApplicationModel* applicationModel, IGeolocation* position,
                                      EnumeratedSetting<DistanceUnitsSetting>* units)
{
    IPathPreloaderModel* preloader = applicationModel->GetPathPreloaderModel();
    // With no path preloader the base receives null, keeps no list controller, and the list stays
    // empty.
    if (!preloader)
        return nullptr;
    return std::make_unique<PathPreloadListViewController>(preloader, position, units, m_form->PathPreloadList,
                                                           m_form->AcceptButton, m_form->UpButton,
                                                           m_form->DownButton);
}
