#pragma once

#include <QLatin1String>
#include <QString>

// What the sources of the CDM report generator share of the documents they write.
namespace CdmReportKeys
{
const QString CdmVersion = QStringLiteral("2.1");
// The metadata's value for what a result file does not know.
const QString Unknown = QStringLiteral("UNKOWN");
const QLatin1String TestsKey("tests");
}
