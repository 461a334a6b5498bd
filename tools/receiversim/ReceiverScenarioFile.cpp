#include "ReceiverScenarioFile.h"

bool ReceiverScenarioFile::Parse(const QByteArray&, ReceiverScenario*, ReceiverMisbehaviour*, QString* error)
{
    if (error)
        *error = QStringLiteral("not yet");
    return false;
}

bool ReceiverScenarioFile::Load(const QString&, ReceiverScenario*, ReceiverMisbehaviour*, QString* error)
{
    if (error)
        *error = QStringLiteral("not yet");
    return false;
}
