/*
 * Builds the interface list from Qt's system enumeration, keeping each interface's name, its flags
 * and the IP of every address entry. The simulated variant takes that same list and adds one entry
 * to it.
 */
#include "NetworkInterfaces.h"

#include <QNetworkAddressEntry>

QList<INetworkInterfaces::Interface> SystemNetworkInterfaces::AllInterfaces()
{
    QList<Interface> interfaces;
    for (const QNetworkInterface& system : QNetworkInterface::allInterfaces()) {
        Interface entry;
        entry.humanReadableName = system.humanReadableName();
        entry.flags = system.flags();
        for (const QNetworkAddressEntry& address : system.addressEntries())
            entry.addresses.append(address.ip());
        interfaces.append(entry);
    }
    return interfaces;
}

QList<INetworkInterfaces::Interface> SimulatedNetworkInterfaces::AllInterfaces()
{
    QList<Interface> interfaces = SystemNetworkInterfaces().AllInterfaces();
    // The added wlan0 has no addresses and is appended last, so it comes after every host
    // interface, even a host interface that is also named wlan0.
    interfaces.append(Interface{QStringLiteral("wlan0"),
                                QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanBroadcast,
                                {}});
    return interfaces;
}
