#pragma once

#include <QByteArray>
#include <QList>

// What the configuration commands change in the simulated receiver. It belongs
// to the receiver, not to a connection: a "sal" on one connection is seen by a
// "gal" on another.
struct ReceiverSettings
{
    // The auxiliary antenna's three offsets, metres ("sal, Aux1, Manual, ...").
    double antennaOffset[3] = {0.0, 0.0, 0.0};
    // Receiver dynamics ("srd"): the level and the motion words.
    QByteArray dynamicsLevel = "Moderate";
    QByteArray dynamicsMotion = "Static";
    // Geodetic datum ("sgd").
    QByteArray datum = "WGS84";
    // Enabled constellation codes ("snt"), in the order "gnt" lists them.
    QList<QByteArray> trackingCodes = {"GPS", "GLO", "GAL", "BDS", "GEO", "QZS"};
};
