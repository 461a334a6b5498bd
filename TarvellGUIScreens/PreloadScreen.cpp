/*
 * Holds the logic that Site Select and Path Select share. A subclass builds its form and passes
 * the shared widgets to UseForm. Construct then binds Back to the go-back command and, when a
 * position exists, asks the subclass for a list controller. ScreenWillAppear refreshes that list,
 * and SetAnimationTimerProvider puts it on the tick.
 */
#include "PreloadScreen.h"

#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "IGpsModel.h"
#include "IPreferencesModel.h"
#include "PanelLook.h"
#include "PreloadListViewController.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>

PreloadScreen::PreloadScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
{
}

PreloadScreen::~PreloadScreen() = default;

void PreloadScreen::UseForm(const Form& form, const QString& heading)
{
    // Copies the widget pointers that Construct and the controllers use, so UseForm must run
    // before Construct.
    m_widgets = form;
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    // The back button shows only its icon over the column, with no frame.
    m_widgets.back->setStyleSheet(QString::fromLatin1(PanelLook::kButtonStyleSheet));
    m_widgets.acceptLabel->setText(QStringLiteral("Accept"));
    m_widgets.backLabel->setText(QStringLiteral("Back"));
    m_widgets.heading->setText(heading);
}

void PreloadScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // With no model nothing is built, and both Back and the list stay unbound.
    if (!applicationModel)
        return;
    m_backController = std::make_unique<PushButtonViewController>(
        m_widgets.back, applicationModel->GetCommand(GoBackToPreviousScreen));
    m_backController->Construct(applicationModel);

    // Without a position (a program still being put together) the list stays empty.
    IGpsModel* gps = applicationModel->GetGpsModel();
    IGeolocation* position = gps ? gps->GetGeolocation() : nullptr;
    if (position) {
        IPreferencesModel* preferences = applicationModel->GetPreferencesModel();
        // The list controller needs the typed setting; a failed cast or missing preferences passes
        // a null unit setting on.
        auto* units = preferences ? dynamic_cast<EnumeratedSetting<DistanceUnitsSetting>*>(
                                        preferences->GetDistanceUnitsSetting())
                                  : nullptr;
        m_listController = MakeListController(applicationModel, position, units);
        if (m_listController)
            m_listController->Construct(applicationModel);
    }
    UniversalScreenConstruct(applicationModel);
}

void PreloadScreen::Shutdown()
{
}

void PreloadScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    // With no list controller the screen shows as it was left.
    if (m_listController)
        m_listController->UpdateView();
}

void PreloadScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
    // The list is subscribed only if Construct built it before the provider arrived.
    if (m_listController)
        provider->SubscribeForAnimationTimerTicks(m_listController.get());
}

void PreloadScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
