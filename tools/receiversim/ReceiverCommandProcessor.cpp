/*
 * Turns one text line from a connection into the bytes a simulated receiver would answer. The line
 * loses its line end and is split at commas into a trimmed command word and trimmed arguments. A
 * canned reply from ReceiverState takes precedence over everything else. Otherwise the command is
 * matched by word and argument count. Setting commands validate their values, store a modified
 * copy of the settings through SetSettings and echo the new value. Query commands echo the current
 * settings. enoc and esoc build output from the scenario through ReceiverReplyBuilder. Anything
 * unmatched or with bad values gets the invalid-command answer and leaves the state unchanged.
 */
#include "ReceiverCommandProcessor.h"

#include "ReceiverReplyBuilder.h"
#include "ReceiverState.h"

#include <QList>

namespace {

// Every text answer ends with this prompt. For example, connection "IP10" gives "IP10>".
QByteArray Prompt(const QByteArray& connectionName)
{
    return connectionName + '>';
}

// The receiver's answer to a command it cannot carry out; nothing changes.
QByteArray Invalid(const QByteArray& command, const QByteArray& connectionName)
{
    return "$R? " + command + ": Invalid command!\r\n" + Prompt(connectionName);
}

// Echoes the command after "$R: ", then the listing and a CRLF, then the prompt. The listing must
// therefore not end with its own CRLF.
QByteArray Acknowledged(const QByteArray& command, const QByteArray& lines, const QByteArray& connectionName)
{
    return "$R: " + command + "\r\n" + lines + "\r\n" + Prompt(connectionName);
}

// Fixed notation with four decimals. For example, 0.5 gives "0.5000" and -1.23456 gives "-1.2346".
QByteArray FourDecimals(double value)
{
    return QByteArray::number(value, 'f', 4);
}

// For example, offsets {0.1, 0, 1.25} give "  AntennaLocation, Aux1, Manual, 0.1000, 0.0000,
// 1.2500".
QByteArray AntennaLocation(const ReceiverSettings& settings)
{
    return "  AntennaLocation, Aux1, Manual, " + FourDecimals(settings.antennaOffset[0]) + ", "
        + FourDecimals(settings.antennaOffset[1]) + ", " + FourDecimals(settings.antennaOffset[2]);
}

// "snt" names and the codes "gnt" lists for them, in listing order.
const struct {
    const char* name;
    const char* code;
} TrackingNames[] = {{"GPS", "GPS"},       {"GLONASS", "GLO"}, {"GALILEO", "GAL"},
                     {"BEIDOU", "BDS"}, {"SBAS", "GEO"},    {"QZSS", "QZS"}};

// Parses a '+'-separated list of names, case-sensitively. Empty items are skipped, "all" enables
// every system, and one unknown name makes the whole list fail. Codes come out in table order and
// each appears only once. For example, "GALILEO+GPS+GPS" gives GPS, GAL. An empty list or a list
// of only '+' fails.
bool ParseTrackingList(const QByteArray& list, QList<QByteArray>* codes)
{
    bool enabled[std::size(TrackingNames)] = {};
    bool any = false;
    for (const QByteArray& item : list.split('+')) {
        if (item.isEmpty())
            continue;
        any = true;
        if (item == "all") {
            std::fill(std::begin(enabled), std::end(enabled), true);
            continue;
        }
        bool known = false;
        for (size_t i = 0; i < std::size(TrackingNames); ++i) {
            if (item == TrackingNames[i].name) {
                enabled[i] = true;
                known = true;
            }
        }
        if (!known)
            return false;
    }
    if (!any)
        return false;
    // The output is cleared only after every item has been checked, so a failing list leaves it as
    // it was.
    codes->clear();
    for (size_t i = 0; i < std::size(TrackingNames); ++i)
        if (enabled[i])
            codes->append(TrackingNames[i].code);
    return true;
}

// Empty or non-numeric text fails. The value is still written then (as 0) and must not be used.
bool IsNumber(const QByteArray& text, double* value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

}  // namespace

ReceiverCommandProcessor::Reply ReceiverCommandProcessor::Process(const QByteArray& line,
                                                                  const QByteArray& connectionName,
                                                                  ReceiverState& state)
{
    // A single trailing "\n", "\r" or "\r\n" is removed; any other whitespace is left to the
    // trimming below.
    QByteArray command = line;
    if (command.endsWith('\n'))
        command.chop(1);
    if (command.endsWith('\r'))
        command.chop(1);
    QList<QByteArray> arguments = command.split(',');
    // takeFirst cannot fail here: splitting even an empty array yields one element.
    const QByteArray word = arguments.takeFirst().trimmed();
    for (QByteArray& argument : arguments)
        argument = argument.trimmed();

    Reply reply;
    // The flag is set before the canned lookup so that a canned answer to esoc is marked as well.
    // The lookup uses the raw line, line end included. The flag is then cleared so that a computed
    // reply starts unmarked.
    reply.sbf = word == "esoc";
    if (state.CannedReply(line, &reply.bytes))
        return reply;
    reply.sbf = false;

    // A blank line gets only the prompt. A line of only commas has arguments and falls through to
    // the invalid answer.
    if (word.isEmpty() && arguments.isEmpty()) {
        reply.bytes = Prompt(connectionName);
        return reply;
    }

    const ReceiverScenario scenario = state.Scenario();
    // A working copy; it reaches the state only through SetSettings, and only after its values are
    // accepted.
    ReceiverSettings settings = state.Settings();
    const int count = arguments.size();
    // Needs exactly five arguments, the first two literally "Aux1" and "Manual". Any offset that
    // is not a number leaves the settings untouched and falls through to the invalid answer.
    if (word == "sal" && count == 5 && arguments[0] == "Aux1" && arguments[1] == "Manual") {
        double offsets[3];
        if (IsNumber(arguments[2], &offsets[0]) && IsNumber(arguments[3], &offsets[1])
            && IsNumber(arguments[4], &offsets[2])) {
            std::copy(std::begin(offsets), std::end(offsets), settings.antennaOffset);
            state.SetSettings(settings);
            reply.bytes = Acknowledged(command, AntennaLocation(settings), connectionName);
            return reply;
        }
    } else if (word == "gal" && count == 0) {
        reply.bytes = Acknowledged(command, AntennaLocation(settings), connectionName);
        return reply;
    } else if (word == "srd" && count == 2) {
        // Both the level and the motion must match one of these spellings exactly, or the command
        // is invalid.
        static const QList<QByteArray> levels = {"Max", "High", "Moderate", "Low"};
        static const QList<QByteArray> motions = {"Static", "Quasistatic", "Pedestrian", "Automotive"};
        if (levels.contains(arguments[0]) && motions.contains(arguments[1])) {
            settings.dynamicsLevel = arguments[0];
            settings.dynamicsMotion = arguments[1];
            state.SetSettings(settings);
            reply.bytes = Acknowledged(
                command, "  ReceiverDynamics, " + settings.dynamicsLevel + ", " + settings.dynamicsMotion,
                connectionName);
            return reply;
        }
    } else if (word == "grd" && count == 0) {
        reply.bytes = Acknowledged(
            command, "  ReceiverDynamics, " + settings.dynamicsLevel + ", " + settings.dynamicsMotion, connectionName);
        return reply;
    } else if (word == "sgd" && count == 1) {
        static const QList<QByteArray> datums = {"WGS84", "ETRS89", "NAD83"};
        if (datums.contains(arguments[0])) {
            settings.datum = arguments[0];
            state.SetSettings(settings);
            reply.bytes = Acknowledged(command, "  GeodeticDatum, " + settings.datum, connectionName);
            return reply;
        }
    } else if (word == "gnt" && count == 0) {
        reply.bytes = Acknowledged(command, "  SignalTracking, " + settings.trackingCodes.join('+'), connectionName);
        return reply;
    } else if (word == "snt" && count == 1) {
        // The copy is changed in place only when the list is valid, and the state is updated only
        // then.
        if (ParseTrackingList(arguments[0], &settings.trackingCodes)) {
            state.SetSettings(settings);
            reply.bytes =
                Acknowledged(command, "  SignalTracking, " + settings.trackingCodes.join('+'), connectionName);
            return reply;
        }
    } else if (word == "lif" && count == 1 && arguments[0] == "Identification") {
        // The builder's listing ends with CRLF, which is removed here.
        QByteArray listing = ReceiverReplyBuilder::Identification(scenario);
        listing.chop(2);  // Acknowledged ends the last line
        reply.bytes = Acknowledged(command, listing, connectionName);
        return reply;
    } else if (word == "enoc" && count == 2 && arguments[0] == connectionName && !connectionName.isEmpty()) {
        // The time is taken once so that the whole reply uses the same moment.
        const QDateTime utc = scenario.Utc();
        if (arguments[1] == "HRP")
            reply.bytes = ReceiverReplyBuilder::Hrp(scenario, utc);
        else if (arguments[1] == "GGA")
            reply.bytes = ReceiverReplyBuilder::Gga(scenario, utc);
        else if (arguments[1] == "ZDA")
            reply.bytes = ReceiverReplyBuilder::Zda(utc);
        else if (arguments[1] == "GSV")
            reply.bytes = ReceiverReplyBuilder::Gsv(scenario);
        if (!reply.bytes.isEmpty())
            return reply;
    } else if (word == "esoc" && count == 2 && arguments[0] == connectionName && !connectionName.isEmpty()) {
        if (arguments[1] == "channelstatus")
            reply.bytes = ReceiverReplyBuilder::ChannelStatus(scenario, scenario.Utc());
        else if (arguments[1] == "measurements")
            reply.bytes = ReceiverReplyBuilder::MeasEpoch(scenario.Utc());
        // Only a built reply is marked with the sbf flag; an unknown name falls through to the
        // invalid answer.
        if (!reply.bytes.isEmpty()) {
            reply.sbf = true;
            return reply;
        }
    }
    // Every unmatched form or rejected value ends here with the command echoed and nothing
    // changed.
    reply.bytes = Invalid(command, connectionName);
    return reply;
}
