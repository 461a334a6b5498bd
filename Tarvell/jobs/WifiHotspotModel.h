#pragma once

#include "IApplicationSubModel.h"
#include "IWifiHotspotModel.h"

#include <QElapsedTimer>
#include <QTimer>

// Switches the instrument's Wi-Fi access point, and the REST server with it, on and off.
// While the hotspot is starting or on it holds one hold of the storage lock, so the data
// partition cannot be exported over USB under the client's feet; it refuses to start
// while the partition is exported.
//
// The access point's interface "wlan0" comes up some time after its init script has
// returned. The model looks for it at once and then on a timer, so the instrument stays
// responsive; when the interface has not come up within the limit, the start is given up
// and the access point switched off again.
class WifiHotspotModel final : public IWifiHotspotModel, public IApplicationSubModel
{
public:
    static constexpr int DefaultInterfaceWaitMs = 30000;
    static constexpr int DefaultPollIntervalMs = 200;

    explicit WifiHotspotModel(int interfaceWaitMs = DefaultInterfaceWaitMs, int pollIntervalMs = DefaultPollIntervalMs);
    WifiHotspotModel(const WifiHotspotModel&) = delete;
    WifiHotspotModel& operator=(const WifiHotspotModel&) = delete;

    bool HotspotRunning() override;
    void StartHotspot() override;
    void StopHotspot() override;
    QString HotspotSsid() override;
    QString HotspotPassphrase() override;
    quint32 HotspotIpAddress() override;

    void Construct(IApplicationModel* applicationModel) override;
    // A hotspot still on or starting is stopped, so that its lock does not outlive the program.
    void Shutdown() override;

    // Between the init script and the interface coming up (or the limit).
    bool IsStarting() const;
    // One look for the interface; the timer calls it, and so may a test.
    void PollInterface();

private:
    bool IsAccessPointUp() const;
    void FinishStart();
    void GiveUpStart();
    QString ReadCredential(const QByteArray& which) const;
    void LogError(const QString& message, int line) const;

    const int m_interfaceWaitMs;
    IApplicationModel* m_applicationModel = nullptr;
    bool m_hotspotRunning = false;
    bool m_starting = false;
    QTimer m_pollTimer;
    QElapsedTimer m_waitClock;
};
