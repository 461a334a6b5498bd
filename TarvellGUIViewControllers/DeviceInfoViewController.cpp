/*
 * Gathers the device details for the information panel and pushes them to the view in a single
 * call. Each value that cannot be read is shown as "---". The work runs on the first tick after
 * Construct or UpdateView, and only once a model is present.
 */
#include "DeviceInfoViewController.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IDeviceInfoView.h"
#include "IGpsModel.h"
#include "IMCULinkManager.h"
#include "IRevisionManager.h"

#include <QFileInfo>

namespace
{
const char kUnknown[] = "---";
}

DeviceInfoViewController::DeviceInfoViewController(IDeviceInfoView* view)
    : QObject(nullptr)
    , m_view(view)
{
    if (!view)
        throw ExceptionCodeBadArgument;
}

DeviceInfoViewController::~DeviceInfoViewController() = default;

void DeviceInfoViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_dirty = true;
}

void DeviceInfoViewController::Shutdown()
{
}

void DeviceInfoViewController::UpdateView()
{
    m_dirty = true;
}

void DeviceInfoViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    // While there is no model the dirty flag stays set, so nothing is lost before Construct.
    if (!m_dirty || !m_applicationModel)
        return;

    QString firmware = QLatin1String(kUnknown);
    if (IMCULinkManager* mcu = m_applicationModel->GetMCULinkManager()) {
        bool valid = false;
        // The version is used only when the link reports it as valid; otherwise the placeholder
        // stays.
        const quint32 version = mcu->GetFirmwareVersion(&valid);
        if (valid)
            firmware = QString::number(version);
    }

    QString configuration = QLatin1String(kUnknown);
    if (IGpsModel* gps = m_applicationModel->GetGpsModel()) {
        bool found = false;
        const QString* file = gps->GetReceiverConfigurationFile(&found);
        // Only the file name is shown, without its path. For example, a path ending in "/rx.cfg"
        // shows as "rx.cfg".
        if (found && file && !file->isEmpty())
            configuration = QFileInfo(*file).fileName();
    }

    QString software = m_applicationModel->GetVersionString();
    IRevisionManager* revisions = m_applicationModel->GetRevisionManager();
    // With no revision manager the revision is reported as unrecognised.
    const HardwareRevision_t revision =
        revisions ? revisions->GetHardwareRevision() : HardwareRevisionUnrecognised;
    QString battery = QLatin1String(kUnknown);
    m_view->UpdateDeviceInformation(revision, software, firmware, configuration, battery);
    m_view->update();
    // The flag is cleared only after a full paint, so an early return above leaves the request
    // standing.
    m_dirty = false;
}
