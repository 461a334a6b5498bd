#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The "results" object of a CDM result file's test.
inline QJsonObject CdmResultsOf(const QByteArray& resultFile)
{
    return QJsonDocument::fromJson(resultFile)
        .object()
        .value(QLatin1String("tests"))
        .toArray()
        .first()
        .toObject()
        .value(QLatin1String("results"))
        .toObject();
}
