/*
 * Checks ReceiverEndpoint::current against the TARVELL_RECEIVER_ADDRESS environment variable.
 * Without the variable, the fixed host and port come back. With it, a host:port text is used only
 * when both parts parse; any malformed value falls back to the fixed endpoint.
 */
#include "ReceiverEndpoint.h"
#include "TarvellTest.h"

class TestReceiverEndpoint : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every slot, so an override set by one data row never reaches the next test.
    void cleanup() { qunsetenv("TARVELL_RECEIVER_ADDRESS"); }

    void theFixedEndpointWithoutAnOverride()
    {
        // Unset here too, so the result does not depend on the environment the test process
        // started with.
        qunsetenv("TARVELL_RECEIVER_ADDRESS");
        const ReceiverEndpoint endpoint = ReceiverEndpoint::current();
        QCOMPARE(endpoint.host, QString("192.168.3.1"));
        QCOMPARE(endpoint.port, quint16(28784));
    }

    // Off the instrument a simulator may stand in; a text that is not host:port is
    // ignored rather than guessed at.
    void anOverrideNamesHostAndPort_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("loopback") << QByteArray("127.0.0.1:40123") << "127.0.0.1" << 40123;
        // Surrounding blanks are trimmed, and a host name is accepted as well as an address.
        QTest::newRow("name and blanks") << QByteArray(" localhost:28784 ") << "localhost" << 28784;
        // An IPv6 address must be bracketed and comes back without the brackets.
        QTest::newRow("IPv6 in brackets") << QByteArray("[::1]:5000") << "::1" << 5000;
        QTest::newRow("no port") << QByteArray("127.0.0.1") << "192.168.3.1" << 28784;
        QTest::newRow("empty port") << QByteArray("127.0.0.1:") << "192.168.3.1" << 28784;
        // The port must lie in 1–65535; 0, 65536, text, a missing port or host and an empty value
        // all yield the fixed endpoint.
        QTest::newRow("port zero") << QByteArray("127.0.0.1:0") << "192.168.3.1" << 28784;
        QTest::newRow("port too large") << QByteArray("127.0.0.1:65536") << "192.168.3.1" << 28784;
        QTest::newRow("port not a number") << QByteArray("127.0.0.1:port") << "192.168.3.1" << 28784;
        QTest::newRow("no host") << QByteArray(":5000") << "192.168.3.1" << 28784;
        QTest::newRow("empty") << QByteArray("") << "192.168.3.1" << 28784;
    }

    void anOverrideNamesHostAndPort()
    {
        QFETCH(QByteArray, value);
        qputenv("TARVELL_RECEIVER_ADDRESS", value);
        const ReceiverEndpoint endpoint = ReceiverEndpoint::current();
        QTEST(endpoint.host, "host");
        QTEST(int(endpoint.port), "port");
    }
};

TARVELL_TEST_MAIN(TestReceiverEndpoint)
#include "tst_receiverendpoint.moc"
