#pragma once

#include <QByteArray>

// Faults of the receiver link, switched on by a test or by the scenario file.
// They apply to every connection from the moment they are set: each line takes
// the faults in force when the receiver takes it up, and a reply already being
// written finishes as it began. A truncated SBF reply is truncated first and
// then, with garbage, replaced by noise of its new length.
struct ReceiverMisbehaviour
{
    enum class Connections {
        Accept,      // normal service
        Refuse,      // not listening: a connection attempt is refused
        CloseAtOnce  // accepted, then closed before anything is read
    };
    // Open connections stay. A connection the system had already accepted but
    // the simulator had not yet taken up when the fault was set is closed.
    Connections connections = Connections::Accept;

    // The faults below apply to the command lines that start with this text
    // (for example "enoc" or "esoc, IP10,channelstatus"); empty: every line.
    QByteArray onlyCommandsStartingWith;

    // Commands are read and recorded but never answered.
    bool silent = false;
    // Each reply waits this long before it is written; a line behind it on the
    // same connection waits for it, then for its own delay.
    int replyDelayMs = 0;
    // Each reply is written in pieces of this many bytes with a pause between
    // them; 0 writes it whole.
    int splitPieceBytes = 0;
    int splitPauseMs = 0;
    // Each reply is replaced by as many bytes of noise: none of them ASCII, so
    // that no field, number, comma or "IP" can be read from it.
    bool garbage = false;
    // SBF replies are cut to their first this-many bytes while the block still
    // announces its full length; negative: whole blocks.
    int sbfTruncateBytes = -1;

    bool operator==(const ReceiverMisbehaviour& other) const
    {
        return connections == other.connections && onlyCommandsStartingWith == other.onlyCommandsStartingWith
            && silent == other.silent && replyDelayMs == other.replyDelayMs
            && splitPieceBytes == other.splitPieceBytes && splitPauseMs == other.splitPauseMs
            && garbage == other.garbage && sbfTruncateBytes == other.sbfTruncateBytes;
    }
    bool operator!=(const ReceiverMisbehaviour& other) const { return !(*this == other); }
};
