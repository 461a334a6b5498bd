#pragma once

#include <functional>
#include <utility>

// The durable steps of a save and of a measurement deletion, in the order a save takes
// them. Each step announces itself once it is done, so that a test can cut the power
// there (kill the process) and check what the next start and the office then find. The
// instrument installs no observer; an announcement then costs one test of an empty
// function.
enum class SaveStep
{
    JournalWritten,      // the journal names the save or deletion under way
    MeasurementStored,   // the database holds the new measurement
    MeasurementDeleted,  // the database no longer holds the deleted measurement
    ScreenshotWritten,
    ScreenshotRemoved,
    MarkersCleared,      // the reports about to be rewritten are pending again
    PdfSideFileRemoved,  // the old report's side file is gone, the report not yet replaced
    PdfCommitted,        // the new report stands under its name, without a side file
    PdfSideFileWritten,
    CsvSideFileRemoved,
    CsvCommitted,
    CsvSideFileWritten,
    CdmSideFileRemoved,
    CdmCommitted,
    CdmSideFileWritten,
    CdmRemoved,          // a deleted measurement's result file went with its side file
    Synced,              // "sync" has run
    JournalCleared
};

namespace SaveSteps
{
using Observer = std::function<void(SaveStep)>;

inline Observer& CurrentObserver()
{
    static Observer observer;
    return observer;
}

// Installs the observer of every later step; an empty one removes it.
inline void Observe(Observer observer)
{
    CurrentObserver() = std::move(observer);
}

inline void Passed(SaveStep step)
{
    const Observer& observer = CurrentObserver();
    if (observer)
        observer(step);
}
}
