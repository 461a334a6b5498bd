// What reaches the simulated receiver from outside: command lines from whatever
// connects to it, and scenario files from whoever starts it. Any bytes must be
// answered or refused without a crash: every reply ends with the connection's
// prompt or is a whole SBF block, and a refused file names its fault.
#include "ReceiverCommandProcessor.h"
#include "ReceiverScenarioFile.h"
#include "ReceiverState.h"

#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    if (data[0] & 1) {
        ReceiverScenario scenario;
        ReceiverMisbehaviour faults;
        QString error;
        if (!ReceiverScenarioFile::Parse(input, &scenario, &faults, &error) && !error.startsWith("line "))
            abort();
        return 0;
    }
    ReceiverState state{ReceiverScenario(), ReceiverMisbehaviour()};
    for (const QByteArray& line : input.split('\n')) {
        const ReceiverCommandProcessor::Reply reply = ReceiverCommandProcessor::Process(line + '\n', "IP10", state);
        if (reply.sbf) {
            const int length = static_cast<quint8>(reply.bytes.at(6)) | (static_cast<quint8>(reply.bytes.at(7)) << 8);
            if (length != reply.bytes.size() || !reply.bytes.startsWith("$@"))
                abort();
        } else if (!reply.bytes.endsWith("IP10>") && !reply.bytes.endsWith("\r\n")) {
            abort();
        }
    }
    return 0;
}
