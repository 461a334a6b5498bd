#pragma once

#include "AlignmentInformationType.h"

#include <QString>
#include <QtGlobal>

class IPathInformation;
class ISiteInformation;

// The names of the work-order (CDM) report files inside a site's or path's report folder:
//   antenna  <site>-<sector>-<antenna>[-<work order>]-A-Report.json
//   path     <path>[-<work order>]-M-Report.json
//   job      <site or path>-all-<work order>-A-Report.json or -M-Report.json
// The work-order part is left out when the work order is empty (not for a job). Every
// part comes from a work order or a typed entry and becomes a file name, so a part that
// fails its identifier rule gives "" and no file is named at all.
class CdmFileNames
{
public:
    // The largest result file the program reads back, and the most that the office's
    // fetch reads of a file to tell whether it is JSON. A measurement's file holds its
    // work order beside one test and at most one screenshot of 8 MiB (as base64, some
    // 11 MiB), and stays within it: the jobs file takes only work orders that leave that
    // room (JobsFile::ReadsBack). No road of the running program writes a job's combined
    // file (IReportManager::WriteJobCdm has no caller but the tests), so a fetched file
    // longer than this is one that a USB host or an upload put there; the office receives
    // it typed as octet-stream, its bytes unchanged.
    static constexpr qint64 MaximumFileBytes = 64 * 1024 * 1024;

    static QString Site(const QString& workOrderId, const QString& siteId, const QString& sector,
                        const QString& antenna);
    static QString Site(const QString& workOrderId, const ISiteInformation* site);
    static QString Path(const QString& workOrderId, const QString& pathId);
    static QString Path(const QString& workOrderId, const IPathInformation* path);
    // A site or path job's combined report; "" for any other kind of job.
    static QString Job(AlignmentInformationType type, const QString& siteOrPathName, const QString& workOrderId);
};
