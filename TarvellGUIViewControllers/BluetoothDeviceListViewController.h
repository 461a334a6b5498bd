#pragma once

#include "ICommandSubscriber.h"
#include "ViewController.h"

#include <QItemSelection>

class BluetoothDeviceListItemDelegate;
class BluetoothDeviceListView;
class IBluetoothController;
class ICommand;
class ITimeoutEventGenerator;
class LabelledTextView;
class QLabel;
class QListWidgetItem;
class TextSettingDisplayViewController;

// The device area of the Bluetooth screen, by the Bluetooth mode: in the rangefinder mode
// the discovered rangefinders under a white header, a touch on a row selecting that device
// and connecting to it; in the companion-app mode the instrument's display name, a touch
// on it opening its editor; with Bluetooth off nothing. A short popup tells that a
// connection was requested.
class BluetoothDeviceListViewController : public ICommandSubscriber, public ViewController
{
    Q_OBJECT

public:
    // None is owned. Without the Bluetooth controller, the list or either command the
    // controller writes a debug line and stays inert.
    BluetoothDeviceListViewController(IBluetoothController* bluetooth, ITimeoutEventGenerator* emptyListPopup,
                                      ITimeoutEventGenerator* connectPopup, ICommand* connectCommand,
                                      ICommand* displayNameCommand, BluetoothDeviceListView* list, QLabel* header,
                                      LabelledTextView* displayNameView);
    ~BluetoothDeviceListViewController() override;

    void ExecuteStartedCallback(TarvellCommand command) override;
    void ExecuteProgressUpdateCallback(TarvellCommand command, int progressPercentage) override;
    // The connection attempt has been started: "Connecting..." for a moment.
    void ExecuteFinishedCallback(TarvellCommand command, Tarvell_ExecuteResult result) override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void UpdateView() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

    // The header's looks: grey while the list is out of use, white in the rangefinder mode.
    static const char* const GreyHeaderStyleSheet;
    static const char* const WhiteHeaderStyleSheet;

public slots:
    void SelectionChanged(QItemSelection selected, QItemSelection deselected);
    void ItemClicked(QListWidgetItem* item);
    void BluetoothDisplayViewPressed();

private:
    int CurrentMode();

    bool m_usable = false;
    BluetoothDeviceListView* m_list;
    QLabel* m_header;
    IApplicationModel* m_applicationModel = nullptr;
    ICommand* m_connectCommand;
    ICommand* m_displayNameCommand;
    BluetoothDeviceListItemDelegate* m_delegate = nullptr;
    ITimeoutEventGenerator* m_emptyListPopup;
    ITimeoutEventGenerator* m_connectPopup;
    int m_lastMode = 1;
    LabelledTextView* m_displayNameView;
    TextSettingDisplayViewController* m_displayNameController = nullptr;
};
