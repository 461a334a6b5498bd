#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QString>

// The network interfaces of the system: their names, state flags and addresses, in the
// order the system reports them.
class INetworkInterfaces
{
public:
    struct Interface
    {
        QString humanReadableName;
        QNetworkInterface::InterfaceFlags flags;
        QList<QHostAddress> addresses;
    };

    virtual ~INetworkInterfaces() = default;
    virtual QList<Interface> AllInterfaces() = 0;
};
