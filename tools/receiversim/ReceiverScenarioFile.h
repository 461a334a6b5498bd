#pragma once

#include "ReceiverMisbehaviour.h"
#include "ReceiverScenario.h"

#include <QByteArray>
#include <QString>

// The scenario file of tarvell-receiver-sim: UTF-8 text, one "key = value" per
// line; blank lines and lines starting with "#" are ignored, and so is anything
// after a "#" in a value. Keys not given keep the values of ReceiverScenario()
// and ReceiverMisbehaviour(). Every key may appear once.
//
//   Receiver state
//     heading = 123.456            degrees, 0 to 360
//     pitch = 1.25                 degrees, -90 to 90 (the tilt of the antenna pair)
//     roll = -0.5                  degrees, -180 to 180
//     attitude_fix = yes           yes | no (no: heading, pitch and roll unknown)
//     declination = 2.5            degrees, -180 to 180, negative west
//     latitude = 48.1173           decimal degrees, -90 to 90, negative south
//     longitude = 11.5167          decimal degrees, -180 to 180, negative west
//     altitude = 545.4             metres above mean sea level
//     geoid_separation = 46.9      metres
//     position_fix = yes           yes | no
//     utc = now                    now | yyyy-MM-ddTHH:mm:ss[.zzz]Z
//     firmware_version = 4.12.1    printable ASCII without double quotes
//     serial_number = 4021-7731    printable ASCII without double quotes
//     tracked.<antenna>.<constellation> = 16
//                                  antenna main | aux; constellation GPS | GLONASS |
//                                  GALILEO | BDS | QZSS | OTHER; 0..MaxSignals
//   Faults (ReceiverMisbehaviour)
//     connections = accept         accept | refuse | close
//     faulty_commands = enoc       the faults below apply to lines starting with this
//     silent = no                  yes | no
//     reply_delay_ms = 0           0 to 600000
//     split_piece_bytes = 0        0 to 65535 (0: whole replies)
//     split_pause_ms = 0           0 to 600000
//     garbage = no                 yes | no
//     sbf_truncate_bytes = none    none | 0 to 65535
class ReceiverScenarioFile
{
public:
    // Reads the text over the given defaults. On failure returns false, leaves
    // both outputs unchanged and names the line and the fault in *error.
    static bool Parse(const QByteArray& text, ReceiverScenario* scenario, ReceiverMisbehaviour* misbehaviour,
                      QString* error);
    // The same for a file; a file that cannot be read is a failure.
    static bool Load(const QString& path, ReceiverScenario* scenario, ReceiverMisbehaviour* misbehaviour,
                     QString* error);
};
