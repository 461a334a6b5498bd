/*
 * Runs the Reports screen. A ReportSelectViewController fills the site ID list and the path ID
 * list, and it listens to the report selector for changes. The tab index is turned into a report
 * mode, which is written into that selector when the screen appears and before each Open or
 * Delete. Open and Delete go ahead only when the first selected name in the visible list equals
 * the selector's ID for that mode. Delete, and the release of Open, show the USB notice instead
 * while storage is unavailable. The list, notice and delete-prompt controllers take animation
 * ticks, and both popups are fitted again on resize.
 */
#include "ReportViewScreen.h"

#include "ChoicePromptView.h"
#include "ChoicePromptViewController.h"
#include "ExceptionCodes.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "ICommand.h"
#include "IFilterManager.h"
#include "IPathManager.h"
#include "IReportManager.h"
#include "IReportMeasurementManager.h"
#include "IReportSelector.h"
#include "MassStorageDetectViewController.h"
#include "PanelLook.h"
#include "PushButtonViewController.h"
#include "ReportSelectViewController.h"
#include "TarvellCommand.h"
#include "TextPopupView.h"
#include "ui_ReportViewScreen.h"

#include <QDebug>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>

ReportViewScreen::ReportViewScreen(QWidget* parent)
    // The report screens show the USB notice, which carries the charger notices there.
    : IScreen(parent, false, false, true, false)
    , m_form(std::make_unique<Ui_ReportViewScreen>())
{
    m_form->setupUi(this);
    // Empty flags leave the screen a plain child widget rather than a window of its own.
    setWindowFlags(Qt::WindowFlags());
    // Needed so that a style sheet background is painted on this QWidget subclass.
    setAttribute(Qt::WA_StyledBackground, true);
    // The back button shows only its icon over the column, with no frame.
    m_form->backButton->setStyleSheet(QString::fromLatin1(PanelLook::kButtonStyleSheet));
    // The prompt is created hidden; the ChoicePromptViewController built in Construct, which
    // exists only when a delete command exists, shows it.
    m_deletePrompt = new ChoicePromptView(this, QStringLiteral("Delete Report"));
    m_deletePrompt->setObjectName(QStringLiteral("DeleteReportPrompt"));
    m_deletePrompt->hide();
    const QString chargeText = QStringLiteral("Please turn unit off to charge");
    m_massStoragePopup = new TextPopupView(chargeText, chargeText, this);
    m_massStoragePopup->setObjectName(QStringLiteral("MassStoragePopup"));
    // Open acts on both press and release: OpenReportPressed beeps and opens, and the clicked
    // signal that follows on release runs OpenReportsClicked, which only refreshes the USB notice.
    connect(m_form->OpenReportButton, &QPushButton::pressed, this, &ReportViewScreen::OpenReportPressed);
    connect(m_form->OpenReportButton, &QPushButton::clicked, this, &ReportViewScreen::OpenReportsClicked);
}

ReportViewScreen::~ReportViewScreen()
{
    // The cached selector is used because Shutdown clears the model, after which Selector() would
    // return null and the lists could not be unsubscribed.
    if (m_selector && m_listController) {
        try {
            m_selector->UnSubscribeFromChangeNotifications(m_listController.get());
        } catch (ExceptionCodes) {
            // Not subscribed: nothing to undo.
        }
    }
}

QString ReportViewScreen::ScreenTitle()
{
    return QStringLiteral("Reports");
}

void ReportViewScreen::Construct(IApplicationModel* applicationModel)
{
    // The model is stored even when null; with a null model no controller is built, and the
    // handlers below find null members and return.
    m_applicationModel = applicationModel;
    if (!applicationModel)
        return;
    m_backController = std::make_unique<PushButtonViewController>(
        m_form->backButton, applicationModel->GetCommand(GoBackToPreviousScreen));
    m_backController->Construct(applicationModel);

    // Without a report manager or a delete command (a program still being put together)
    // the lists stay empty and Delete asks nothing.
    if (IReportManager* reports = applicationModel->GetReportManager()) {
        m_listController =
            std::make_unique<ReportSelectViewController>(m_form->IDListView, m_form->PathListView, reports);
        m_listController->Construct(applicationModel);
        m_selector = Selector();
        if (m_selector)
            m_selector->SubscribeForChangeNotifications(m_listController.get());
    }
    if (ICommand* deleteReport = applicationModel->GetCommand(DeleteReport)) {
        m_deleteController = std::make_unique<ChoicePromptViewController>(m_deletePrompt, deleteReport);
        m_deleteController->Construct(applicationModel);
    }
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver()) {
        buzzer->RegisterValidWidget(m_form->AlignmentModeTabs->tabBar());
        buzzer->RegisterValidWidget(m_form->UpButton);
        buzzer->RegisterValidWidget(m_form->DownButton);
        buzzer->RegisterValidWidget(m_form->DeleteReportButton);
        // Open beeps from its own handler, as the push buttons bound to commands do.
        buzzer->RegisterSilentWidget(m_form->OpenReportButton);
    }
    // Built whenever the model is non-null, so the Delete handler can call it once a path manager
    // has been found.
    m_massStorageController = std::make_unique<MassStorageDetectViewController>(m_massStoragePopup);
    m_massStorageController->Construct(applicationModel);
    m_filterController = std::make_unique<PushButtonViewController>(
        m_form->FilterReportsButton, applicationModel->GetCommand(ShowReportFilterScreen));
    m_filterController->Construct(applicationModel);
    // Besides running the command bound by m_backController, going back clears the report filter,
    // so the lists come back unfiltered next time.
    connect(m_form->backButton, &QPushButton::clicked, this, &ReportViewScreen::BackButtonClicked);
    UniversalScreenConstruct(applicationModel);
}

void ReportViewScreen::Shutdown()
{
    m_applicationModel = nullptr;
}

IReportSelector* ReportViewScreen::Selector() const
{
    // The result is null once the model has been cleared or when it has no measurement manager;
    // every caller checks for that.
    IReportMeasurementManager* measurements =
        m_applicationModel ? m_applicationModel->GetReportMeasurementManager() : nullptr;
    return measurements ? measurements->GetReportSelector() : nullptr;
}

QListWidget* ReportViewScreen::VisibleList() const
{
    // Tab 1 is the path list; index 0, or any other value, gives the site ID list, which matches
    // the Site mode that index 0 writes.
    return m_form->AlignmentModeTabs->currentIndex() == 1 ? m_form->PathListView : m_form->IDListView;
}

void ReportViewScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    if (m_massStorageController)
        m_massStorageController->ForceUpdate();
    // The job list and its report command write the selector's mode too: the tab showing
    // decides again what this screen opens and deletes.
    WriteTabMode();
    if (m_listController)
        m_listController->UpdateView();
}

void ReportViewScreen::WriteTabMode()
{
    on_AlignmentModeTabs_currentChanged(m_form->AlignmentModeTabs->currentIndex());
}

void ReportViewScreen::on_AlignmentModeTabs_currentChanged(int index)
{
    IReportSelector* selector = Selector();
    if (!selector)
        return;
    // For example, index 0 writes Site and index 1 writes Path; -1, which QTabWidget reports when
    // it has no tabs, writes None.
    const ReportMode mode = index == 0 ? ReportMode::Site : index == 1 ? ReportMode::Path : ReportMode::None;
    selector->UpdateSelectedReportMode(mode);
}

bool ReportViewScreen::VisibleSelectionIsChosen()
{
    IReportSelector* selector = Selector();
    QListWidget* list = VisibleList();
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (!selector || selected.isEmpty())
        return false;
    // Only the first selected item is compared. For example, on the Microwave tab with P7
    // selected, the result is true only if SelectedPathID() is also P7; a selection the selector
    // has not taken up gives false.
    const QString chosen =
        list == m_form->PathListView ? selector->SelectedPathID() : selector->SelectedSiteID();
    return selected.first()->text() == chosen;
}

void ReportViewScreen::OpenReportPressed()
{
    if (!m_applicationModel)
        return;
    // Open is registered as silent, so its beep sounds here, before the checks, and sounds even
    // when nothing opens.
    if (IBuzzerDriver* buzzer = m_applicationModel->GetBuzzerDriver())
        buzzer->ValidBeep();
    // The mode is rewritten first so that the OpenReport command acts on the report kind of the
    // tab showing.
    WriteTabMode();
    if (!VisibleSelectionIsChosen())
        return;
    if (ICommand* open = m_applicationModel->GetCommand(OpenReport))
        open->Execute();
}

void ReportViewScreen::OpenReportsClicked()
{
    IPathManager* paths = m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
    if (m_massStorageController && paths && !paths->IsStorageAvailable())
        m_massStorageController->ForceUpdate();
}

void ReportViewScreen::on_DeleteReportButton_clicked()
{
    IPathManager* paths = m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
    if (!paths)
        return;
    // While storage is unavailable, the USB notice replaces the prompt and the tab mode is left
    // untouched.
    if (!paths->IsStorageAvailable()) {
        m_massStorageController->ForceUpdate();
        return;
    }
    WriteTabMode();
    // Without a delete controller or a matching selection, no prompt is shown.
    if (m_deleteController && VisibleSelectionIsChosen())
        m_deleteController->TriggerPrompt();
}

void ReportViewScreen::on_UpButton_clicked()
{
    // Pages one step up in the list on the tab showing; Down below pages forward the same way.
    VisibleList()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
}

void ReportViewScreen::on_DownButton_clicked()
{
    VisibleList()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
}

void ReportViewScreen::BackButtonClicked()
{
    if (!m_applicationModel)
        return;
    if (IFilterManager* filter = m_applicationModel->GetFilterManager())
        filter->ClearFilter();
}

void ReportViewScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    // A null provider is logged and nothing is subscribed, not even the shared screen parts.
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    // Only these three controllers take ticks; the back and filter push-button controllers are
    // never subscribed.
    if (m_listController)
        provider->SubscribeForAnimationTimerTicks(m_listController.get());
    if (m_massStorageController)
        provider->SubscribeForAnimationTimerTicks(m_massStorageController.get());
    if (m_deleteController)
        provider->SubscribeForAnimationTimerTicks(m_deleteController.get());
    UniversalScreenSetAnimationProvider(provider);
}

void ReportViewScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    // The base resize runs first, then each popup that exists is fitted to the new size.
    if (m_massStorageController)
        m_massStorageController->UpdateViewGeometry();
    if (m_deleteController)
        m_deleteController->UpdateViewGeometry();
    UniversalScreenResizeAction();
}
