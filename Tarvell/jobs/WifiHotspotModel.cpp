#include "WifiHotspotModel.h"

#include "DetachedCommand.h"
#include "DeviceEffects.h"
#include "IApplicationModel.h"
#include "ILogManager.h"
#include "IPathManager.h"
#include "IRestServerModel.h"
#include "ReceiverEndpoint.h"
#include "ShellCommand.h"

#include <QDebug>
#include <QHostAddress>

namespace
{
const QByteArray StartCommand = "/etc/init.d/wireless-access-point start";
const QByteArray StopCommand = "/etc/init.d/wireless-access-point stop";
const QByteArray CredentialsCommand = "/usr/bin/get-wpa-credentials ";
const QString AccessPointInterface = QStringLiteral("wlan0");
const int StartScriptWaitMs = 10000;
const int CredentialsWaitMs = 2000;

// The receiver link's subnet, as the first three octets with their trailing dot.
QString ReceiverLinkPrefix()
{
    const QString host = QString::fromLatin1(ReceiverEndpoint::FixedHost);
    return host.left(host.lastIndexOf(QLatin1Char('.')) + 1);
}
}

WifiHotspotModel::WifiHotspotModel(int interfaceWaitMs, int pollIntervalMs) : m_interfaceWaitMs(interfaceWaitMs)
{
    m_pollTimer.setInterval(pollIntervalMs);
    QObject::connect(&m_pollTimer, &QTimer::timeout, [this] { PollInterface(); });
}

bool WifiHotspotModel::HotspotRunning()
{
    return m_hotspotRunning;
}

void WifiHotspotModel::StartHotspot()
{
    if (m_hotspotRunning || m_starting) {
        qDebug() << "Ignoring duplicate Wifi Enable";
        return;
    }
    if (!m_applicationModel) {
        qDebug() << "_ApplicationModel not set! Ignoring Wifi Enable";
        return;
    }
    IPathManager* paths = m_applicationModel->GetPathManager();
    if (!paths || !paths->IsStorageAvailable()) {
        qDebug() << "Cannot start Wifi Access Point due to USB filesystem conflict";
        return;
    }
    paths->LockStorage();
    qDebug() << "Enabling Wifi Access Point";
    // The script's outcome is not known from its exit: the interface tells.
    DetachedCommand::Start(StartCommand, StartScriptWaitMs);
    qDebug() << "Waiting for network to be up";
    m_starting = true;
    m_waitClock.start();
    PollInterface();
    if (m_starting)
        m_pollTimer.start();
}

void WifiHotspotModel::PollInterface()
{
    if (!m_starting)
        return;
    if (IsAccessPointUp()) {
        FinishStart();
        return;
    }
    if (m_waitClock.elapsed() >= m_interfaceWaitMs)
        GiveUpStart();
}

void WifiHotspotModel::FinishStart()
{
    m_pollTimer.stop();
    m_starting = false;
    if (IRestServerModel* server = m_applicationModel->GetRestServerModel())
        server->Start();
    m_hotspotRunning = true;
}

void WifiHotspotModel::GiveUpStart()
{
    m_pollTimer.stop();
    m_starting = false;
    LogError(QStringLiteral("Wifi Access Point did not come up; switching it off"), __LINE__);
    DetachedCommand::Start(StopCommand, 0);
    m_applicationModel->GetPathManager()->UnlockStorage();
}

void WifiHotspotModel::StopHotspot()
{
    if (m_starting) {
        // The technician changed their mind while the interface was coming up.
        m_pollTimer.stop();
        m_starting = false;
        m_applicationModel->GetPathManager()->UnlockStorage();
        qDebug() << "Disabling Wifi Access Point";
        DetachedCommand::Start(StopCommand, 0);
        return;
    }
    if (!m_hotspotRunning) {
        qDebug() << "Ignoring duplicate Wifi Disable";
        return;
    }
    if (!m_applicationModel) {
        qDebug() << "_ApplicationModel not set! Ignoring Wifi Disable";
        return;
    }
    m_applicationModel->GetPathManager()->UnlockStorage();
    qDebug() << "Disabling Wifi Access Point";
    DetachedCommand::Start(StopCommand, 0);
    if (IRestServerModel* server = m_applicationModel->GetRestServerModel())
        server->Stop();
    m_hotspotRunning = false;
}

QString WifiHotspotModel::HotspotSsid()
{
    return ReadCredential("ssid");
}

QString WifiHotspotModel::HotspotPassphrase()
{
    return ReadCredential("psk");
}

QString WifiHotspotModel::ReadCredential(const QByteArray& which) const
{
    bool finished = false;
    const QByteArray output = ShellCommand::Run(CredentialsCommand + which, CredentialsWaitMs, &finished);
    if (!finished)
        return QString();
    // The program's own line end stays part of the text.
    const int nul = output.indexOf('\0');
    return QString::fromUtf8(output.constData(), nul < 0 ? output.size() : nul);
}

quint32 WifiHotspotModel::HotspotIpAddress()
{
    const QString receiverLink = ReceiverLinkPrefix();
    const QList<INetworkInterfaces::Interface> interfaces = DeviceEffects::NetworkInterfaces().Get().AllInterfaces();
    for (const INetworkInterfaces::Interface& interface : interfaces) {
        for (const QHostAddress& address : interface.addresses) {
            if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (address.toString().contains(receiverLink))
                continue;
            return address.toIPv4Address();
        }
    }
    return 0;
}

void WifiHotspotModel::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_hotspotRunning = false;
}

void WifiHotspotModel::Shutdown()
{
    if (m_hotspotRunning || m_starting)
        StopHotspot();
}

bool WifiHotspotModel::IsStarting() const
{
    return m_starting;
}

bool WifiHotspotModel::IsAccessPointUp() const
{
    const QList<INetworkInterfaces::Interface> interfaces = DeviceEffects::NetworkInterfaces().Get().AllInterfaces();
    for (const INetworkInterfaces::Interface& interface : interfaces) {
        if (interface.humanReadableName == AccessPointInterface
            && (interface.flags & (QNetworkInterface::IsUp | QNetworkInterface::IsRunning)))
            return true;
    }
    return false;
}

void WifiHotspotModel::LogError(const QString& message, int line) const
{
    ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
    if (log)
        log->LogError(message, __FILE__, line);
}
