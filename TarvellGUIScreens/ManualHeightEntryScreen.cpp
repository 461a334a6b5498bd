/*
 * Lets the technician type a height and, on Accept, stores it in the shared height model as a
 * manual or above-ground value, depending on the current height source preference, then returns to
 * the previous screen. Construct wires the numeric field, its auto-presented keypad and the Accept
 * and Cancel buttons. ScreenWillAppear refreshes the units label and the shown value each time.
 * AcceptButtonPressed reads the parsed value back through the height controller. Construct must
 * run with a real model before the screen is shown, or every handler finds null controllers and
 * does nothing.
 */
#include "ManualHeightEntryScreen.h"

#include "DistanceUnitsSetting.h"
#include "HeightEntryViewController.h"
#include "HeightSource.h"
#include "IApplicationModel.h"
#include "IHeight.h"
#include "IPreferencesModel.h"
#include "IViewManager.h"
#include "KeyboardFocusAutoPresenter.h"
#include "NumberLineEditViewController.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "ui_ManualHeightEntryScreen.h"

#include <QDebug>

ManualHeightEntryScreen::ManualHeightEntryScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_ManualHeightEntryScreen>())
{
    m_form->setupUi(this);
    // Clearing the flags makes the screen an ordinary child widget rather than a window of its
    // own.
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->AcceptLabel->setText(QStringLiteral("Accept"));
    m_form->RejectLabel->setText(QStringLiteral("Cancel"));
    m_form->HeightLabel->setText(QStringLiteral("Height: "));
}

ManualHeightEntryScreen::~ManualHeightEntryScreen()
{
    // Only these two controllers are deleted here; the field and the presenter were built with
    // this screen passed in.
    delete m_heightController;
    delete m_cancelController;
}

QString ManualHeightEntryScreen::ScreenTitle()
{
    return QStringLiteral("Height Entry");
}

void ManualHeightEntryScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // A null model leaves every controller null; the later handlers check for that and return.
    if (!applicationModel)
        return;
    if (IViewManager* viewManager = applicationModel->GetViewManager()) {
        m_presenter = new KeyboardFocusAutoPresenter(viewManager, this);
        m_presenter->AddToNumpadAutoFocusList(m_form->HeightTextBox);
        m_presenter->Construct(applicationModel);
    }
    m_heightField = new NumberLineEditViewController(m_form->HeightTextBox, this);
    m_heightController = new HeightEntryViewController(m_heightField, m_form->AcceptButton);
    m_heightController->Construct(applicationModel);
    m_cancelController =
        new PushButtonViewController(m_form->CancelButton, applicationModel->GetCommand(GoBackToPreviousScreen));
    m_cancelController->Construct(applicationModel);
    connect(m_form->AcceptButton, &QPushButton::pressed, this, &ManualHeightEntryScreen::AcceptButtonPressed);
    UniversalScreenConstruct(applicationModel);
}

void ManualHeightEntryScreen::Shutdown()
{
}

void ManualHeightEntryScreen::ScreenWillAppear(IApplicationModel*)
{
    if (!m_applicationModel)
        return;
    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    // The label keeps its previous text unless the current units value is a DistanceUnitsSetting.
    if (preferences && preferences->GetDistanceUnitsSetting()) {
        if (auto* units = dynamic_cast<DistanceUnitsSetting*>(preferences->GetDistanceUnitsSetting()->GetCurrentValue()))
            m_form->UnitsLabel->setText(units->Abreviation());
    }
    if (m_heightController)
        m_heightController->RestoreHeightValue();
    m_form->HeightTextBox->setFocus(Qt::OtherFocusReason);
}

void ManualHeightEntryScreen::AcceptButtonPressed()
{
    if (!m_heightController || !m_applicationModel) {
        qDebug() << "Null pointer passed to HeightAcceptCommand";
        return;
    }
    float metres = 0.0f;
    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    IHeight* height = m_applicationModel->GetHeight();
    if (m_heightController->GetParsedHeightInformation(&metres) && preferences
        && preferences->GetHeightSourceSetting() && height) {
        IEnumeratedSettingValue* source = preferences->GetHeightSourceSetting()->GetCurrentValue();
        // A missing source counts as Unknown, which matches neither branch below, so nothing is
        // stored.
        const unsigned int key = source ? source->KeyValue() : static_cast<unsigned int>(HeightSource::Unknown);
        // Example: with the source on Agl and a parsed 12.5, SetAGLHeight(12.5) runs; any source
        // other than Manual or Agl stores nothing.
        if (key == static_cast<unsigned int>(HeightSource::Manual))
            height->SetManualHeight(static_cast<double>(metres));
        else if (key == static_cast<unsigned int>(HeightSource::Agl))
            height->SetAGLHeight(static_cast<double>(metres));
    }
    // Going back happens even when parsing failed or nothing was stored.
    if (IViewManager* viewManager = m_applicationModel->GetViewManager())
        viewManager->GoBackToPreviousScreen();
}

void ManualHeightEntryScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
}

void ManualHeightEntryScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
