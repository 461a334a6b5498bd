#pragma once

#include "Geolocation.h"

#include <QString>

#include <memory>

// What the writer of a user file knows for its metadata side file: the file, the work
// order, the test time and results ("UNKOWN" when not known), the workflow identifier and
// the measurement position, each with a flag telling whether it was given.
class MetadataOptions
{
public:
    // Without a location a placeholder position 0, 0, 0 of the current time is kept and
    // marked as not given.
    MetadataOptions(const QString& fullFilename, const QString& workOrderId, const QString& testTime,
                    const QString& results, const IGeolocation* location);
    ~MetadataOptions();
    MetadataOptions(const MetadataOptions&) = delete;
    MetadataOptions& operator=(const MetadataOptions&) = delete;

    QString GetFullFilename() const;
    QString GetWorkOrderId() const;
    // A null flag pointer gives an empty text; otherwise the flag tells whether the text
    // is other than "UNKOWN".
    QString GetTestTimeString(bool* valid) const;
    QString GetResultsString(bool* valid) const;
    // A null flag pointer gives 0.
    int GetWorkflowId(bool* valid) const;
    // The flag tells whether a location was given; a null flag pointer throws
    // ExceptionCodeBadArgument. The position stays owned by the options.
    IGeolocation* GetMeasurementLocation(bool* valid) const;

    void SetTestTimeString(const QString& testTime);
    void SetResultsString(const QString& results);
    void SetWorkOrderId(const QString& workOrderId);
    void SetWorkflowId(int workflowId);
    // Keeps a copy of the location, or the placeholder when it is null.
    void SetGeolocation(const IGeolocation* location);

private:
    QString m_fullFilename;
    QString m_testTime;
    QString m_results;
    QString m_workOrderId;
    std::unique_ptr<Geolocation> m_location;
    bool m_locationValid;
    int m_workflowId;
    bool m_workflowIdValid;
};
