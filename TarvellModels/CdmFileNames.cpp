/*
 * Builds the file names of work-order reports from a work order and site or path identifiers,
 * checking every part before joining. Each function gives "" as soon as one part fails its check,
 * so no partial name is ever returned. The pointer overloads read the identifiers from the site or
 * path object and pass them to the string overloads. WorkOrderPart gives Site and Path their
 * shared optional "-<work order>" part.
 */
#include "CdmFileNames.h"

#include "IPathInformation.h"
#include "ISiteInformation.h"
#include "PathSafety.h"

namespace
{
using Kind = PathSafety::IdentifierKind;

const QString Dash = QStringLiteral("-");

// The optional work-order part: empty stays out, anything else must be a safe name.
bool WorkOrderPart(const QString& workOrderId, QString* part)
{
    // An empty work order is allowed and leaves the part out: a path "P7" that passes its rule
    // gives "P7-M-Report.json".
    if (workOrderId.isEmpty()) {
        part->clear();
        return true;
    }
    if (!PathSafety::IsSafeNameComponent(workOrderId))
        return false;
    *part = Dash + workOrderId;
    return true;
}
}

QString CdmFileNames::Site(const QString& workOrderId, const QString& siteId, const QString& sector,
                           const QString& antenna)
{
    QString workOrder;
    if (!WorkOrderPart(workOrderId, &workOrder) || !PathSafety::IsUsableIdentifier(Kind::Site, siteId)
        || !PathSafety::IsUsableIdentifier(Kind::Sector, sector)
        || !PathSafety::IsUsableIdentifier(Kind::Antenna, antenna))
        return QString();
    // With site "S1", sector "2", antenna "A" and work order "W9" this gives
    // "S1-2-A-W9-A-Report.json".
    return siteId + Dash + sector + Dash + antenna + workOrder + QStringLiteral("-A-Report.json");
}

QString CdmFileNames::Site(const QString& workOrderId, const ISiteInformation* site)
{
    // A null site names no file.
    if (!site)
        return QString();
    return Site(workOrderId, site->SiteIdentifier(), site->SectorIdentifier(), site->AntennaPosition());
}

QString CdmFileNames::Path(const QString& workOrderId, const QString& pathId)
{
    QString workOrder;
    if (!WorkOrderPart(workOrderId, &workOrder) || !PathSafety::IsUsableIdentifier(Kind::Path, pathId))
        return QString();
    return pathId + workOrder + QStringLiteral("-M-Report.json");
}

QString CdmFileNames::Path(const QString& workOrderId, const IPathInformation* path)
{
    if (!path)
        return QString();
    return Path(workOrderId, path->PathIdentifier());
}

QString CdmFileNames::Job(AlignmentInformationType type, const QString& siteOrPathName, const QString& workOrderId)
{
    // The work order is required in a job name: it goes straight to IsSafeNameComponent, without
    // the empty-string shortcut of WorkOrderPart.
    if (!PathSafety::IsSafeNameComponent(workOrderId))
        return QString();
    switch (type) {
    case AlignmentInformationType::Site:
        if (!PathSafety::IsUsableIdentifier(Kind::Site, siteOrPathName))
            return QString();
        return siteOrPathName + QStringLiteral("-all-") + workOrderId + QStringLiteral("-A-Report.json");
    case AlignmentInformationType::Path:
        if (!PathSafety::IsUsableIdentifier(Kind::Path, siteOrPathName))
            return QString();
        return siteOrPathName + QStringLiteral("-all-") + workOrderId + QStringLiteral("-M-Report.json");
    // Any other alignment type names no combined report.
    default: return QString();
    }
}
