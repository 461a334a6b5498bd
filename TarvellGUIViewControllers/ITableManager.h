#pragma once

// The report table as the screen and the measurement deletion see it.
class ITableManager
{
public:
    // Rebuilds everything for the report now loaded: step buttons, title, cells, table
    // layout and a thumbnail of normal size. Ends a hold of the steps.
    virtual void ResetTableContents() = 0;
    // Refills the cells, the note and the thumbnail from the current measurement.
    virtual void UpdateTableContents() = 0;
    // Turns both step buttons off and ignores their presses until the next
    // ResetTableContents: while a measurement is being deleted, a step would make another
    // measurement the one that goes.
    virtual void HoldMeasurementSteps() = 0;

    virtual ~ITableManager() = default;
};
