#pragma once

#include "Command.h"

class QTimer;

// Delete on the report table: removes the measurement shown. The start is announced at
// once, so that the screen can show that the deletion runs; the deletion itself follows
// 100 ms later, and its end is announced with its result.
class DeleteReportMeasurementCommand : public Command
{
    Q_OBJECT

public:
    DeleteReportMeasurementCommand();
    ~DeleteReportMeasurementCommand() override;

    // Enabled by flag and the data partition available.
    bool IsEnabled() override;
    void Execute() override;

public slots:
    // Deletes the measurement and announces the end.
    void TimeoutCallback();

private:
    QTimer* m_timer;
};
