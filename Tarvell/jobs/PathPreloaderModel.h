#pragma once

#include "IPathPreloaderModel.h"
#include "PreloaderModel.h"

class PathInformation;
class PreloadedPath;

// The microwave path targets that the office preloads in a "mw-database*.csv" file on the
// data partition: the path, its far end's position and height, its path length threshold,
// and the near end's position. Heights and thresholds come in metres or feet, as the
// header row says. A file that cannot be read is not reported.
class PathPreloaderModel final
    : public PreloaderModel<IPathPreloaderModel, IPreloadedPath, PreloadedPath, PathInformation>
{
public:
    PathPreloaderModel();

    QVector<IPreloadedPath*>* PreloadedPaths() override;

private:
    int ColumnCount() const override;
    // Also learns from the header whether heights are in feet.
    bool CheckCsvHeaders(const QStringList& headers) override;
    bool ParseRow(const QStringList& row) override;
    void LogError(const QString& message, int line) const override;

    // Heights and thresholds of the file are in feet; the model holds metres.
    bool m_heightsInFeet = true;
};
