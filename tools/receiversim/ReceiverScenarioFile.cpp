/*
 * Reads the simulator's scenario text into a ReceiverScenario and a ReceiverMisbehaviour. Parse
 * splits the text into lines, strips comments and blanks, splits each line at its first "=" and
 * hands key and value to Apply. Apply checks the value's form and range with the small To* helpers
 * and writes it to the working copies. Parse copies the outputs only after every line succeeded,
 * so on failure the caller's values stay untouched. Load reads a file and puts its path in front
 * of Parse's message.
 */
#include "ReceiverScenarioFile.h"

#include <QFile>
#include <QSet>

#include <cmath>
#include <functional>

namespace {

using Constellation = ReceiverScenario::Constellation;
using Antenna = ReceiverScenario::Antenna;

// Bounds are inclusive, and "nan" or "inf" are rejected even where Qt parses them. On failure
// *number keeps its old value.
bool ToNumber(const QByteArray& value, double low, double high, double* number)
{
    bool ok = false;
    const double parsed = value.toDouble(&ok);
    if (!ok || !std::isfinite(parsed) || parsed < low || parsed > high)
        return false;
    *number = parsed;
    return true;
}

// Text that overflows int makes toInt report failure, so it is rejected like any out-of-range
// number.
bool ToInteger(const QByteArray& value, int low, int high, int* number)
{
    bool ok = false;
    const int parsed = value.toInt(&ok);
    if (!ok || parsed < low || parsed > high)
        return false;
    *number = parsed;
    return true;
}

// Only the exact lowercase words count: "Yes" or "1" fail.
bool ToYesNo(const QByteArray& value, bool* flag)
{
    if (value != "yes" && value != "no")
        return false;
    *flag = value == "yes";
    return true;
}

// Text the identification listing can carry between double quotes.
bool IsQuotable(const QByteArray& value)
{
    // A byte above 0x7E is rejected whether char is signed (negative, below 0x20) or unsigned
    // (above 0x7E). An empty value passes.
    for (char c : value)
        if (c < 0x20 || c > 0x7E || c == '"')
            return false;
    return true;
}

// Names are matched exactly and in upper case; the file's word for BeiDou is "BDS".
bool ToConstellation(const QByteArray& name, Constellation* constellation)
{
    static const struct {
        const char* name;
        Constellation constellation;
    } names[] = {{"GPS", Constellation::Gps},   {"GLONASS", Constellation::Glonass}, {"GALILEO", Constellation::Galileo},
                 {"BDS", Constellation::Beidou}, {"QZSS", Constellation::Qzss},       {"OTHER", Constellation::Other}};
    for (const auto& entry : names) {
        if (name == entry.name) {
            *constellation = entry.constellation;
            return true;
        }
    }
    return false;
}

// Applies one key; returns an empty text or what is wrong with the line.
QString Apply(const QByteArray& key, const QByteArray& value, ReceiverScenario& scenario,
              ReceiverMisbehaviour& faults)
{
    double number = 0.0;
    int integer = 0;
    bool flag = false;
    // The message is built once up front so every key reports a bad value in the same form.
    const QString badValue = QStringLiteral("bad value \"%1\" for %2").arg(QString::fromUtf8(value), QString::fromUtf8(key));
    const auto need = [&badValue](bool ok) { return ok ? QString() : badValue; };

    // In "parse && (setter, true)" the setter runs only when parsing succeeded, and the comma
    // makes the whole term true; a failed parse leaves the scenario as it was.
    if (key == "heading")
        return need(ToNumber(value, 0.0, 360.0, &number) && (scenario.WithHeading(number), true));
    if (key == "pitch")
        return need(ToNumber(value, -90.0, 90.0, &number) && (scenario.WithPitch(number), true));
    if (key == "roll")
        return need(ToNumber(value, -180.0, 180.0, &number) && (scenario.WithRoll(number), true));
    if (key == "attitude_fix")
        return need(ToYesNo(value, &flag) && (scenario.WithAttitudeFix(flag), true));
    if (key == "declination")
        return need(ToNumber(value, -180.0, 180.0, &number) && (scenario.WithDeclination(number), true));
    // WithPosition sets all four values at once, so each position key passes the other three as
    // they stand. This lets the keys come in any order: after "latitude = 48.1", an "altitude =
    // 545" line passes Latitude() 48.1 along with 545.
    if (key == "latitude")
        return need(ToNumber(value, -90.0, 90.0, &number)
                    && (scenario.WithPosition(number, scenario.Longitude(), scenario.Altitude(),
                                              scenario.GeoidSeparation()),
                        true));
    if (key == "longitude")
        return need(ToNumber(value, -180.0, 180.0, &number)
                    && (scenario.WithPosition(scenario.Latitude(), number, scenario.Altitude(),
                                              scenario.GeoidSeparation()),
                        true));
    if (key == "altitude")
        return need(ToNumber(value, -1000.0, 100000.0, &number)
                    && (scenario.WithPosition(scenario.Latitude(), scenario.Longitude(), number,
                                              scenario.GeoidSeparation()),
                        true));
    if (key == "geoid_separation")
        return need(ToNumber(value, -200.0, 200.0, &number)
                    && (scenario.WithPosition(scenario.Latitude(), scenario.Longitude(), scenario.Altitude(), number),
                        true));
    if (key == "position_fix")
        return need(ToYesNo(value, &flag) && (scenario.WithPositionFix(flag), true));
    // "now" makes the scenario follow the host clock at each reply instead of a fixed time.
    if (key == "utc") {
        if (value == "now") {
            scenario.WithUtcNow();
            return QString();
        }
        const QDateTime utc = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODateWithMs);
        // A trailing "Z" is required as well, so a time Qt would accept without a zone, or with an
        // offset, is still a bad value.
        return need(value.endsWith('Z') && utc.isValid() && (scenario.WithUtc(utc), true));
    }
    if (key == "firmware_version")
        return need(IsQuotable(value) && (scenario.WithFirmwareVersion(value), true));
    if (key == "serial_number")
        return need(IsQuotable(value) && (scenario.WithSerialNumber(value), true));
    // A key such as "tracked.aux.GPS" splits into three parts and selects Antenna::Aux and
    // Constellation::Gps. A wrong antenna or constellation word counts as an unknown key, not a
    // bad value.
    if (key.startsWith("tracked.")) {
        const QList<QByteArray> parts = key.split('.');
        Constellation constellation;
        if (parts.size() != 3 || (parts[1] != "main" && parts[1] != "aux") || !ToConstellation(parts[2], &constellation))
            return QStringLiteral("unknown key %1").arg(QString::fromUtf8(key));
        // A count above MaxSignals is reported as an error here instead of being clamped by
        // WithTracked.
        return need(ToInteger(value, 0, ReceiverScenario::MaxSignals(constellation), &integer)
                    && (scenario.WithTracked(parts[1] == "main" ? Antenna::Main : Antenna::Aux, constellation, integer),
                        true));
    }

    // "close" maps to CloseAtOnce; any other word, including one in another case, is a bad value.
    if (key == "connections") {
        if (value == "accept")
            faults.connections = ReceiverMisbehaviour::Connections::Accept;
        else if (value == "refuse")
            faults.connections = ReceiverMisbehaviour::Connections::Refuse;
        else if (value == "close")
            faults.connections = ReceiverMisbehaviour::Connections::CloseAtOnce;
        else
            return badValue;
        return QString();
    }
    if (key == "faulty_commands") {
        // Any text is accepted here, including an empty one.
        faults.onlyCommandsStartingWith = value;
        return QString();
    }
    // ToYesNo writes straight into the fault field, and only when the word is valid.
    if (key == "silent")
        return need(ToYesNo(value, &faults.silent));
    if (key == "reply_delay_ms")
        return need(ToInteger(value, 0, 600000, &faults.replyDelayMs));
    if (key == "split_piece_bytes")
        return need(ToInteger(value, 0, 65535, &faults.splitPieceBytes));
    if (key == "split_pause_ms")
        return need(ToInteger(value, 0, 600000, &faults.splitPauseMs));
    if (key == "garbage")
        return need(ToYesNo(value, &faults.garbage));
    if (key == "sbf_truncate_bytes") {
        // "none" is stored as -1; an explicit 0 stays a separate value.
        if (value == "none") {
            faults.sbfTruncateBytes = -1;
            return QString();
        }
        return need(ToInteger(value, 0, 65535, &faults.sbfTruncateBytes));
    }
    return QStringLiteral("unknown key %1").arg(QString::fromUtf8(key));
}

}  // namespace

bool ReceiverScenarioFile::Parse(const QByteArray& text, ReceiverScenario* scenario,
                                 ReceiverMisbehaviour* misbehaviour, QString* error)
{
    // Working on copies keeps the outputs unchanged when a later line fails.
    ReceiverScenario parsedScenario = *scenario;
    ReceiverMisbehaviour parsedFaults = *misbehaviour;
    QSet<QByteArray> seen;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // Everything from the first "#" on is dropped, even inside a value, so a firmware version
        // or serial number cannot contain "#".
        const int comment = line.indexOf('#');
        if (comment >= 0)
            line.truncate(comment);
        // trimmed also removes a "\r", so files with CRLF line ends parse the same.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const int equals = line.indexOf('=');
        // Without "=", max(-1, 0) gives an empty key, which leads to the "expected key = value"
        // fault.
        const QByteArray key = line.left(std::max(equals, 0)).trimmed();
        QString fault;
        // The duplicate check compares trimmed keys, so " heading =1" and "heading=2" count as the
        // same key.
        if (equals < 0 || key.isEmpty())
            fault = QStringLiteral("expected key = value");
        else if (seen.contains(key))
            fault = QStringLiteral("%1 given twice").arg(QString::fromUtf8(key));
        else
            fault = Apply(key, line.mid(equals + 1).trimmed(), parsedScenario, parsedFaults);
        if (!fault.isEmpty()) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(i + 1).arg(fault);
            return false;
        }
        // A key is recorded only after it applied without error.
        seen.insert(key);
    }
    *scenario = parsedScenario;
    *misbehaviour = parsedFaults;
    return true;
}

bool ReceiverScenarioFile::Load(const QString& path, ReceiverScenario* scenario, ReceiverMisbehaviour* misbehaviour,
                                QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    if (!Parse(file.readAll(), scenario, misbehaviour, error)) {
        if (error)
            *error = path + QStringLiteral(": ") + *error;
        return false;
    }
    return true;
}
