#include "ReceiverEndpoint.h"

#include "DevicePath.h"

#include <QDebug>

ReceiverEndpoint ReceiverEndpoint::current()
{
    ReceiverEndpoint endpoint;
    endpoint.host = QString::fromLatin1(FixedHost);
    endpoint.port = FixedPort;

    // The only place that reads the override. On the instrument it is ignored, so that
    // a stray variable can never point the instrument at another machine.
    if (DevicePath::IsInstrument() || !qEnvironmentVariableIsSet("TARVELL_RECEIVER_ADDRESS"))
        return endpoint;
    const QString text = qEnvironmentVariable("TARVELL_RECEIVER_ADDRESS").trimmed();
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    QString host = colon > 0 ? text.left(colon) : QString();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = colon > 0 ? text.mid(colon + 1).toUInt(&ok) : 0;
    if (host.isEmpty() || !ok || port == 0 || port > 65535) {
        qDebug() << "Ignoring TARVELL_RECEIVER_ADDRESS" << text << "(expected host:port)";
        return endpoint;
    }
    endpoint.host = host;
    endpoint.port = quint16(port);
    return endpoint;
}
