/*
 * Runs the report table. The constructor creates the table view, the delete prompt, the charge
 * notice, the hourglass and the notes popup, hiding the prompt, hourglass and notes popup.
 * Construct wraps these in controllers and subscribes the table controller to the measurement
 * manager's change notices, which the destructor undoes. The delete controller works with the
 * prompt, the table and the hourglass, and it exists only when the delete command does.
 * resizeEvent repositions the prompt and the popups.
 */
#include "ReportTableScreen.h"

#include "ChoicePromptView.h"
#include "DeleteReportMeasurementViewController.h"
#include "DismissiblePopupView.h"
#include "DismissiblePopupViewController.h"
#include "ExceptionCodes.h"
#include "IAnimationTimerProvider.h"
#include "ICommand.h"
#include "IApplicationModel.h"
#include "IPathManager.h"
#include "IReportMeasurementManager.h"
#include "IconPopupView.h"
#include "MassStorageDetectViewController.h"
#include "PanelLook.h"
#include "PopupViewController.h"
#include "PushButtonViewController.h"
#include "SiteReportTableView.h"
#include "SiteReportTableViewController.h"
#include "TarvellCommand.h"
#include "TextPopupView.h"
#include "ui_ReportTableScreen.h"

#include <QDebug>

namespace
{
// The hourglass shows for as long as a deletion can take.
constexpr int kBusyPopupMilliseconds = 120000;
}

ReportTableScreen::ReportTableScreen(QWidget* parent)
    // The report screens show the USB notice, which carries the charger notices there.
    : IScreen(parent, false, false, true, false)
    , m_form(std::make_unique<Ui_ReportTableScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    // The picture buttons show only their icons, with no frame.
    for (QPushButton* button : {m_form->BackButton, m_form->DeleteButton, m_form->NotesButton,
                                m_form->RightButton, m_form->LeftButton})
        button->setStyleSheet(QString::fromLatin1(PanelLook::kButtonStyleSheet));

    m_table = new SiteReportTableView(this);
    m_deletePrompt = new ChoicePromptView(this, QStringLiteral("Delete?"));
    m_deletePrompt->setObjectName(QStringLiteral("DeletePrompt"));
    m_deletePrompt->hide();
    const QString chargeText = QStringLiteral("Please turn unit off to charge");
    m_massStoragePopup = new TextPopupView(chargeText, chargeText, this);
    m_busyPopup = new IconPopupView(QStringLiteral(":/icons/hourglass-icon-128.png"), this);
    m_busyPopup->setObjectName(QStringLiteral("BusyPopup"));
    m_busyPopup->hide();
    m_notesPopup = new DismissiblePopupView(QStringLiteral("Notes: "), QString(), QString(), this);
    m_notesPopup->setObjectName(QStringLiteral("NotesPopup"));
    m_notesPopup->hide();
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->DeleteLabel->setText(QStringLiteral("Delete"));
    m_form->ViewNotesLabel->setText(QStringLiteral("View Notes"));
}

// The report browser outlives the screens: the table must not hear of it once gone.
ReportTableScreen::~ReportTableScreen()
{
    // The kept model is the only path back to the manager, so a screen that was never constructed
    // has nothing to unsubscribe.
    IReportMeasurementManager* measurements =
        m_applicationModel ? m_applicationModel->GetReportMeasurementManager() : nullptr;
    if (measurements && m_tableController) {
        // As in ReleaseTickedController, an unsubscribe with no matching subscribe surfaces as
        // ExceptionCodes and is caught and ignored.
        try {
            measurements->UnSubscribeFromChangeNotifications(m_tableController.get());
        } catch (ExceptionCodes) {
            // Not subscribed: nothing to undo.
        }
    }
}

QString ReportTableScreen::ScreenTitle()
{
    return QStringLiteral("Report Table");
}

void ReportTableScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // With no model nothing is built, and every later use checks for the null controllers.
    if (!applicationModel)
        return;
    m_backController = std::make_unique<PushButtonViewController>(
        m_form->BackButton, applicationModel->GetCommand(GoBackToPreviousScreen));
    m_backController->Construct(applicationModel);

    // The table controller receives the notes button and popup; SetAnimationTimerProvider later
    // subscribes its notes view controller.
    m_tableController = std::make_unique<SiteReportTableViewController>(
        m_form->TitleLabel, m_form->ThumbnailLabel, m_form->RightButton, m_form->LeftButton, m_form->NotesButton,
        m_notesPopup, m_table);
    m_tableController->Construct(applicationModel);
    if (IReportMeasurementManager* measurements = applicationModel->GetReportMeasurementManager())
        measurements->SubscribeForChangeNotifications(m_tableController.get());

    m_massStorageController = std::make_unique<MassStorageDetectViewController>(m_massStoragePopup);
    m_massStorageController->Construct(applicationModel);
    // The hourglass gets kBusyPopupMilliseconds, 120000 ms or two minutes, and this controller is
    // handed on to the delete controller below.
    m_busyController = std::make_unique<PopupViewController>(m_busyPopup, kBusyPopupMilliseconds);
    m_busyController->Construct(applicationModel);
    // Without the delete command (a program still being put together) Delete asks nothing.
    if (ICommand* deleteMeasurement = applicationModel->GetCommand(DeleteReportMeasurement)) {
        m_deleteController = std::make_unique<DeleteReportMeasurementViewController>(
            m_deletePrompt, m_tableController.get(), m_busyController.get(), deleteMeasurement);
        m_deleteController->Construct(applicationModel);
    }
    UniversalScreenConstruct(applicationModel);
}

void ReportTableScreen::Shutdown()
{
}

void ReportTableScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    // Each visit starts from freshly reset table contents.
    if (m_tableController)
        m_tableController->ResetTableContents();
}

void ReportTableScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    // Every controller is checked because Construct may have left any of them null.
    if (m_massStorageController)
        provider->SubscribeForAnimationTimerTicks(m_massStorageController.get());
    if (m_deleteController)
        provider->SubscribeForAnimationTimerTicks(m_deleteController.get());
    if (m_tableController && m_tableController->NotesViewController())
        provider->SubscribeForAnimationTimerTicks(m_tableController->NotesViewController());
    UniversalScreenSetAnimationProvider(provider);
}

void ReportTableScreen::on_DeleteButton_clicked()
{
    // Delete prompts only when the delete controller exists and the path manager reports storage
    // available; otherwise the press does nothing.
    IPathManager* paths = m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
    if (m_deleteController && paths && paths->IsStorageAvailable())
        m_deleteController->TriggerPrompt();
}

void ReportTableScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    if (m_massStorageController)
        m_massStorageController->UpdateViewGeometry();
    // The prompt is placed by its controller, and only when both exist.
    if (m_deleteController && m_deletePrompt)
        m_deleteController->UpdateViewGeometry();
    // Both popups sit in the middle of the strip right of the menu bar.
    const int bar = m_form->LeftMenuBar->width();
    // Example: with a 110-wide bar the hourglass's left edge is (110 + 608) / 2 = 359, and each
    // pixel the bar widens moves it half a pixel right.
    m_busyPopup->setGeometry((bar + 608) / 2, 171, 192, 92);
    // In the same way, the notes popup's left edge is (110 + 250) / 2 = 180 for a 110-wide bar.
    m_notesPopup->setGeometry((bar + 250) / 2, 67, 550, 300);
    UniversalScreenResizeAction();
}
