/*
 * Drives the Bluetooth device list area: the list of found devices, its header, and a panel
 * showing the Bluetooth display name, with the current Bluetooth mode choosing which of them
 * appear. The constructor checks its required parts and otherwise leaves the controller inert.
 * Construct wires the connect command, the list delegate, the buzzer and a
 * TextSettingDisplayViewController for the display name. On each animation tick the controller
 * refreshes when a change was flagged, when the mode changes or while a connection is pending. A
 * refresh appends new device rows, syncs the selection and shows the widgets of the current mode.
 * Clicking a row selects that device by name and runs the connect command, and finishing that
 * command schedules the connect popup's timeout.
 */
#include "BluetoothDeviceListViewController.h"

#include "BluetoothDeviceList.h"
#include "BluetoothDeviceListItemDelegate.h"
#include "BluetoothDeviceListView.h"
#include "BluetoothModeOf.h"
#include "IApplicationModel.h"
#include "IBluetoothController.h"
#include "IBuzzerDriver.h"
#include "ICommand.h"
#include "IPreferencesModel.h"
#include "ITextSetting.h"
#include "ITimeoutEventGenerator.h"
#include "LabelledTextView.h"
#include "ObservableModel.h"
#include "TextSettingDisplayViewController.h"

#include <QDebug>
#include <QLabel>
#include <QListWidgetItem>

namespace
{
// Stands in for a missing Bluetooth controller, so that an inert controller still has a
// model to let go of.
ObservableModel& NoBluetoothController()
{
    static ObservableModel placeholder;
    return placeholder;
}

// The controller itself is the observed model when it is present.
IObservableModel* ObservedModel(IBluetoothController* bluetooth)
{
    if (bluetooth)
        return bluetooth;
    return &NoBluetoothController();
}

// Fixed height of each device row in pixels; the width keeps the item's own size hint.
constexpr int kRowHeight = 50;
}

// The two header styles differ only in background: the white one is used in mode 1 and the grey
// one otherwise.
const char* const BluetoothDeviceListViewController::GreyHeaderStyleSheet =
    "background: rgb(192,192,192); color: black;padding:  8px;font: 18pt \"Arial Bold\";width: 225px;"
    "height: 40px;border:2px solid gray;border-top-right-radius: 15px;border-top-left-radius: 15px;";
const char* const BluetoothDeviceListViewController::WhiteHeaderStyleSheet =
    "background: white; color: black;padding:  8px;font: 18pt \"Arial Bold\";width: 225px;"
    "height: 40px;border:2px solid gray;border-top-right-radius: 15px;border-top-left-radius: 15px;";

BluetoothDeviceListViewController::BluetoothDeviceListViewController(
    IBluetoothController* bluetooth, ITimeoutEventGenerator* emptyListPopup, ITimeoutEventGenerator* connectPopup,
    ICommand* connectCommand, ICommand* displayNameCommand, BluetoothDeviceListView* list, QLabel* header,
    LabelledTextView* displayNameView)
    : ICommandSubscriber(nullptr)
    , ViewController(ObservedModel(bluetooth))
    , m_list(list)
    , m_header(header)
    , m_connectCommand(connectCommand)
    , m_displayNameCommand(displayNameCommand)
    , m_emptyListPopup(emptyListPopup)
    , m_connectPopup(connectPopup)
    , m_displayNameView(displayNameView)
{
    // Any missing required part leaves m_usable false, with the base disconnected, and every later
    // method returns early. The header, the popups and the display-name view are optional and are
    // checked at each use.
    if (!bluetooth || !list || !connectCommand || !displayNameCommand) {
        qDebug().noquote() << QStringLiteral("Couldn't create bluetooth device list view controller");
        Disconnect();
        return;
    }
    m_usable = true;
    if (m_header)
        m_header->setStyleSheet(QLatin1String(GreyHeaderStyleSheet));
    m_delegate = new BluetoothDeviceListItemDelegate;
    // Parented to this controller, so it is deleted with it.
    m_delegate->setParent(this);
    m_list->setItemDelegate(m_delegate);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_list->setAutoScroll(false);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BluetoothDeviceListViewController::SelectionChanged);
    connect(m_list, &QListWidget::itemClicked, this, &BluetoothDeviceListViewController::ItemClicked);
    if (m_displayNameView)
        m_displayNameView->hide();
}

BluetoothDeviceListViewController::~BluetoothDeviceListViewController()
{
    // Created with new in Construct and deleted here.
    delete m_displayNameController;
}

void BluetoothDeviceListViewController::ExecuteStartedCallback(TarvellCommand /*command*/)
{
}

void BluetoothDeviceListViewController::ExecuteProgressUpdateCallback(TarvellCommand /*command*/,
                                                                      int /*progressPercentage*/)
{
}

void BluetoothDeviceListViewController::ExecuteFinishedCallback(TarvellCommand /*command*/,
                                                                Tarvell_ExecuteResult /*result*/)
{
    // Runs on every finish, whatever the result, which is ignored.
    if (m_connectPopup)
        m_connectPopup->ScheduleTimeout(true);
}

void BluetoothDeviceListViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // m_applicationModel is kept even when the controller is unusable, but nothing else is wired
    // then.
    if (!m_usable || !applicationModel)
        return;
    m_connectCommand->SubscribeToCommand(this);
    if (IBluetoothController* bluetooth = applicationModel->GetBluetoothController())
        m_delegate->SetBluetoothDevicelist(bluetooth->GetDeviceList());
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver())
        buzzer->RegisterValidWidget(m_list->viewport());
    IPreferencesModel* preferences = applicationModel->GetPreferencesModel();
    ITextSetting* displayName = preferences ? preferences->GetBluetoothDisplayNameSetting() : nullptr;
    // The null check keeps a repeated Construct from building a second display-name controller and
    // a second connection.
    if (displayName && m_displayNameView && !m_displayNameController) {
        m_displayNameController = new TextSettingDisplayViewController(displayName, m_displayNameView);
        m_displayNameController->Construct(applicationModel);
        connect(m_displayNameController, &TextSettingDisplayViewController::ViewPressed, this,
                &BluetoothDeviceListViewController::BluetoothDisplayViewPressed);
    }
    m_dirty = true;
}

void BluetoothDeviceListViewController::Shutdown()
{
}

void BluetoothDeviceListViewController::UpdateView()
{
    m_dirty = true;
}

int BluetoothDeviceListViewController::CurrentMode()
{
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    return static_cast<int>(CurrentBluetoothMode(preferences ? preferences->GetBluetoothModeSetting() : nullptr));
}

void BluetoothDeviceListViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_usable || !m_applicationModel)
        return;
    IBluetoothController* bluetooth = m_applicationModel->GetBluetoothController();
    const bool pending = bluetooth && bluetooth->IsConnectionPending();
    const int mode = CurrentMode();
    // A mode change always forces a full refresh. Otherwise the tick returns early unless a change
    // was flagged or a connection is pending, and in the pending case the list refreshes on every
    // tick.
    if (mode != m_lastMode) {
        m_lastMode = mode;
        m_dirty = true;
    } else if (!pending && !m_dirty) {
        return;
    }

    BluetoothDeviceList* devices = bluetooth ? bluetooth->GetDeviceList() : nullptr;
    if (devices) {
        // Only rows past the current count are added, by index: with 2 rows and 4 devices, rows
        // for devices 2 and 3 are appended. Existing rows keep their text.
        for (int i = m_list->count(); i < devices->DeviceCount(); ++i) {
            auto* row = new QListWidgetItem(devices->DeviceAt(i)->name);
            row->setSizeHint(QSize(row->sizeHint().width(), kRowHeight));
            m_list->addItem(row);
        }
        // An empty device list clears every row; this is the only place rows are removed.
        if (devices->DeviceCount() == 0) {
            qDebug().noquote() << QStringLiteral("Clearing list");
            m_list->clear();
        }
        const int selected = devices->SelectedDeviceIndex();
        // Both counts bound the index, since the list can hold fewer rows than there are devices.
        if (selected >= 0 && selected < devices->DeviceCount() && selected < m_list->count())
            m_list->setCurrentRow(selected);
    }

    // The display-name panel follows its setting on the same tick.
    if (m_displayNameController)
        m_displayNameController->AnimationTimerFired(0);
    // Mode 1 shows the list with a white header. Mode 2 hides both and shows the display-name
    // panel with the setting's current value. Any other mode hides all three.
    switch (mode) {
    case 1:
        m_list->SetBackgroundEnabled(true);
        if (m_header) {
            m_header->setStyleSheet(QLatin1String(WhiteHeaderStyleSheet));
            m_header->show();
        }
        m_list->show();
        if (m_displayNameView)
            m_displayNameView->hide();
        break;
    case 2:
        m_list->SetBackgroundEnabled(false);
        if (m_header) {
            m_header->setStyleSheet(QLatin1String(GreyHeaderStyleSheet));
            m_header->hide();
        }
        m_list->hide();
        if (m_displayNameView) {
            IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
            if (ITextSetting* name = preferences ? preferences->GetBluetoothDisplayNameSetting() : nullptr)
                m_displayNameView->UpdateDisplayText(name->GetValue());
            m_displayNameView->show();
        }
        break;
    default:
        m_list->SetBackgroundEnabled(false);
        if (m_header) {
            m_header->setStyleSheet(QLatin1String(GreyHeaderStyleSheet));
            m_header->hide();
        }
        m_list->hide();
        if (m_displayNameView)
            m_displayNameView->hide();
        break;
    }
    m_list->update();
    // Cleared after the refresh, so the selectionChanged that setCurrentRow raises during it does
    // not schedule another refresh.
    m_dirty = false;
}

void BluetoothDeviceListViewController::ItemClicked(QListWidgetItem* item)
{
    if (!item) {
        qDebug().noquote() << QStringLiteral("clicked slot in bluetooth device list controller got null item");
        return;
    }
    IBluetoothController* bluetooth = m_applicationModel ? m_applicationModel->GetBluetoothController() : nullptr;
    if (!m_usable || !bluetooth) {
        qDebug().noquote() << QStringLiteral("Bluetooth controller retrieved from application model was null");
        return;
    }
    BluetoothDeviceList* devices = bluetooth->GetDeviceList();
    const QString name = item->text();
    // With no devices, the empty-list popup is scheduled instead of a connection.
    if (!devices || devices->DeviceCount() == 0) {
        if (m_emptyListPopup)
            m_emptyListPopup->ScheduleTimeout(false);
    } else if (devices->SetSelectedDeviceByName(name)) {
        m_connectCommand->Execute();
    } else {
        // The row outlived its rangefinder, or a connection holds the selection: connecting
        // now would reach some other device than the one touched.
        qDebug().noquote() << name + QStringLiteral(" could not be selected");
    }
    // Logged whichever branch was taken.
    qDebug().noquote() << name + QStringLiteral(" was clicked");
}

void BluetoothDeviceListViewController::SelectionChanged(QItemSelection /*selected*/,
                                                         QItemSelection /*deselected*/)
{
    qDebug().noquote() << QStringLiteral("Selection changed...");
    // Only marks the list for the next tick; the selection itself is read back from the device
    // list.
    m_dirty = true;
}

void BluetoothDeviceListViewController::BluetoothDisplayViewPressed()
{
    // The display-name view acts only in mode 2, where it is visible, and only while the command
    // is enabled.
    if (!m_usable || CurrentMode() != 2)
        return;
    if (m_displayNameCommand->IsEnabled())
        m_displayNameCommand->Execute();
}
