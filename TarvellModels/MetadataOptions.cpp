/*
 * Holds what is known of a user file for its metadata side file, each item with a flag or marker
 * saying whether it was given. The test time and results count as given unless they equal the
 * "UNKOWN" marker; the workflow identifier counts once SetWorkflowId has run; the location counts
 * when a non-null one was passed.
 */
#include "MetadataOptions.h"

#include "ExceptionCodes.h"

namespace
{
// The spelling must match what callers pass exactly, since the getters compare against it.
const QString kUnknown = QStringLiteral("UNKOWN");
}

MetadataOptions::MetadataOptions(const QString& fullFilename, const QString& workOrderId, const QString& testTime,
                                 const QString& results, const IGeolocation* location)
    : m_fullFilename(fullFilename)
    , m_testTime(testTime)
    , m_results(results)
    , m_workOrderId(workOrderId)
    , m_locationValid(false)
    , m_workflowId(0)
    , m_workflowIdValid(false)
{
    SetGeolocation(location);
}

MetadataOptions::~MetadataOptions() = default;

QString MetadataOptions::GetFullFilename() const
{
    return m_fullFilename;
}

QString MetadataOptions::GetWorkOrderId() const
{
    return m_workOrderId;
}

QString MetadataOptions::GetTestTimeString(bool* valid) const
{
    // The flag pointer is checked before anything is written through it.
    if (!valid)
        return QString();
    *valid = m_testTime != kUnknown;
    return m_testTime;
}

QString MetadataOptions::GetResultsString(bool* valid) const
{
    if (!valid)
        return QString();
    *valid = m_results != kUnknown;
    return m_results;
}

int MetadataOptions::GetWorkflowId(bool* valid) const
{
    if (!valid)
        return 0;
    *valid = m_workflowIdValid;
    return m_workflowId;
}

IGeolocation* MetadataOptions::GetMeasurementLocation(bool* valid) const
{
    // Unlike the other getters, a null flag pointer here throws instead of returning an empty
    // value.
    if (!valid)
        throw ExceptionCodeBadArgument;
    *valid = m_locationValid;
    return m_location.get();
}

void MetadataOptions::SetTestTimeString(const QString& testTime)
{
    m_testTime = testTime;
}

void MetadataOptions::SetResultsString(const QString& results)
{
    m_results = results;
}

void MetadataOptions::SetWorkOrderId(const QString& workOrderId)
{
    m_workOrderId = workOrderId;
}

void MetadataOptions::SetWorkflowId(int workflowId)
{
    m_workflowId = workflowId;
    // Nothing clears this flag again, so once set the identifier stays given.
    m_workflowIdValid = true;
}

void MetadataOptions::SetGeolocation(const IGeolocation* location)
{
    // The new position is made before the old one goes, so that handing back the
    // options' own position copies it instead of reading freed memory.
    if (location) {
        m_location = std::make_unique<Geolocation>(location);
        m_locationValid = true;
    } else {
        m_location = std::make_unique<Geolocation>(0.0, 0.0, 0.0, GpsDatum::Default, QDateTime::currentDateTime(), true);
        m_locationValid = false;
    }
}
