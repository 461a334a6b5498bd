// The receiver's configuration and identification commands.
#include "GnssReceiverSession.h"

#include <QList>

namespace
{
// The constellation codes of a "gnt" reply, in the order the "snt" list names them.
struct ConstellationCode
{
    const char* code;
    const char* listName;
};
// This table sets the order of the "snt" list. For a reply naming GPS and GAL, enabling selector 0
// gives "GALILEO+GPS+GLONASS", while disabling selector 2 gives "GALILEO+", which keeps its
// trailing plus.
constexpr ConstellationCode ConstellationCodes[] = {
    {"GLO", "GLONASS+"}, {"GAL", "GALILEO+"}, {"GPS", "GPS+"},
    {"BDS", "BEIDOU+"},  {"GEO", "SBAS+"},    {"QZS", "QZSS+"},
};

// The name that enabling a constellation appends; null for "all constellations".
const char* enabledName(int selector)
{
    // Selector 4, and any other unlisted value, means all constellations. Selector 5 covers two of
    // them.
    switch (selector) {
    case 0:
        return "GLONASS";
    case 1:
        return "GALILEO";
    case 2:
        return "GPS";
    case 3:
        return "BEIDOU";
    case 5:
        return "SBAS+QZSS";
    default:
        return nullptr;
    }
}

// Whether disabling the selected constellation removes this "gnt" code.
bool disabledBy(int selector, const char* code)
{
    const QByteArray c(code);
    switch (selector) {
    case 0:
        return c == "GLO";
    case 1:
        return c == "GAL";
    case 2:
        return c == "GPS";
    case 3:
        return c == "BDS";
    case 5:
        // Disabling selector 5 removes both GEO and QZS.
        return c == "GEO" || c == "QZS";
    default:
        return false;
    }
}
}

void GnssReceiverSession::setMode(int code)
{
    QByteArray command;
    // Any code other than 0 or 2 selects Quasistatic.
    switch (code) {
    case 0:
        command = "srd, Moderate, Static\r\n";
        break;
    case 2:
        command = "srd, Moderate, Pedestrian\r\n";
        break;
    default:
        command = "srd, Moderate, Quasistatic\r\n";
        break;
    }
    send(command);
    // The reply to the set command is drained only once here, while setDatum drains twice.
    drain();
}

QByteArray GnssReceiverSession::queryDynamics()
{
    return query("grd\r\n");
}

int GnssReceiverSession::modeFromReply(const QByteArray& reply)
{
    // "Quasistatic" contains "Static": it is looked for first.
    if (reply.contains("Quasistatic"))
        return 1;
    if (reply.contains("Static"))
        return 0;
    if (reply.contains("Pedestrian"))
        return 2;
    return 3;
}

int GnssReceiverSession::getMode()
{
    const int mode = modeFromReply(queryDynamics());
    // A reply naming no known dynamics triggers a reconnection, but 3 is still returned to the
    // caller.
    if (mode == 3)
        reconnect();
    return mode;
}

void GnssReceiverSession::setDatum()
{
    send("sgd, WGS84\r\n");
    drain();
    drain();
}

QByteArray GnssReceiverSession::enabledConstellationList(const QByteArray& gntReply, int selector)
{
    const char* const name = enabledName(selector);
    // "all" ignores the reply entirely.
    if (!name)
        return "all";
    QByteArray list;
    for (const ConstellationCode& code : ConstellationCodes) {
        // Codes are matched anywhere in the whole reply. If a code for the chosen constellation is
        // already present, its name appears in the list twice.
        if (gntReply.contains(code.code))
            list += code.listName;
    }
    return list + name;
}

QByteArray GnssReceiverSession::disabledConstellationList(const QByteArray& gntReply, int selector)
{
    QByteArray list;
    for (const ConstellationCode& code : ConstellationCodes) {
        if (gntReply.contains(code.code) && !disabledBy(selector, code.code))
            list += code.listName;
    }
    return list;
}

void GnssReceiverSession::enableConstellation(int selector)
{
    // The "gnt" query drains its own trailing bytes before the "snt" command is sent.
    const QByteArray list = enabledConstellationList(query("gnt\r\n"), selector);
    send("snt, " + list + "\r\n");
    // The receiver's answer is drained here, or it would pass for the next query's reply.
    drain();
    drain();
}

void GnssReceiverSession::disableConstellation(int selector)
{
    const QByteArray list = disabledConstellationList(query("gnt\r\n"), selector);
    send("snt, " + list + "\r\n");
    drain();
    drain();
}

QByteArray GnssReceiverSession::getSatellitesInView()
{
    return query(enocCommand("GSV"));
}

QByteArray GnssReceiverSession::getFirmware()
{
    return extractQuotedValue(query("lif,  Identification\r\n"), "firmware version");
}

QByteArray GnssReceiverSession::getSerialNumber()
{
    return extractQuotedValue(query("lif,  Identification\r\n"), "serialnr");
}

QByteArray GnssReceiverSession::extractQuotedValue(const QByteArray& text, const QByteArray& key)
{
    int lineStart = 0;
    // The "<=" lets the empty piece after a final line feed count as a line.
    for (int line = 0; line < 50 && lineStart <= text.size(); ++line) {
        const int lineFeed = text.indexOf('\n', lineStart);
        const int lineEnd = lineFeed < 0 ? text.size() : lineFeed;
        const QByteArray keyLine = text.mid(lineStart, lineEnd - lineStart);
        // Only the first line that holds the key is examined. If that line has no quoted value,
        // the result is empty.
        if (keyLine.contains(key)) {
            const QList<QByteArray> pieces = keyLine.split('"');
            // For example, the line firmware version="4.1" splits into "firmware version=", "4.1"
            // and "". Piece 0 holds the key, so "4.1" is returned.
            for (int piece = 0; piece < 10 && piece < pieces.size(); ++piece) {
                if (pieces.at(piece).contains(key))
                    return piece + 1 < pieces.size() ? pieces.at(piece + 1) : QByteArray();
            }
            return QByteArray();
        }
        // The last line has been read, so no more lines follow.
        if (lineFeed < 0)
            break;
        lineStart = lineFeed + 1;
    }
    return QByteArray();
}
