#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>

// The keys of the work-order documents and the small readers of them that the job
// parser's sources share.
namespace WorkOrderJson
{
const QLatin1String WorkflowKey("workflow");
const QLatin1String WorkOrderIdKey("workOrderId");
const QLatin1String TestsKey("tests");
const QLatin1String ModifiedKey("jobModifiedOn");
const QLatin1String ChecksumKey("checkSum");

// The string under the key; "" when it is missing or no string.
inline QString Text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// The "configuration" of a test.
inline QJsonObject Configuration(const QJsonValue& test)
{
    return test.toObject().value(QLatin1String("configuration")).toObject();
}
}
