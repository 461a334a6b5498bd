// The configurator's dialogue with a scripted serial receiver on "/dev/ttyACM0": the bytes
// of every command, acknowledgements, refusals, noise, silence and time-outs, the
// configuration file, and the receiver's sentences flowing on while a command waits.
#include "FakeSerialReceiver.h"
#include "KLT_Hemisphere.h"
#include "TarvellTest.h"

#include <QElapsedTimer>
#include <QThread>

#include <cmath>
#include <memory>

namespace
{
// Replaces the configurator's default reply time-out in init, so that the many rows expecting
// KLT_ERROR_TIMEOUT finish quickly; tests that need another wait set their own value.
constexpr uint32_t ShortTimeoutMs = 300;
// Sentinel put into the serial number before each call; finding it afterwards shows that a failing
// call left the output alone.
constexpr int32_t Untouched = -7;

// Frames an NMEA body as $body*HH, HH being the XOR of every body byte in two upper-case
// hexadecimal digits: the body "A" (0x41) gives "$A*41", and a sum of 11 is padded and raised to
// "0B".
QByteArray Sentence(const QByteArray& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper();
}

bool WriteFile(const QString& instrumentPath, const QByteArray& content)
{
    const QString path = DevicePath::Map(instrumentPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Decoded sentences go into the fix record, as the GNSS model has them go.
struct Decoded
{
    // Reset and re-initialised in init for every test, then filled by
    // KLT_NMEA_Accumulator_ReceiveSentence.
    KLT_NMEA_Accumulator_t fix{};
    // Counts every sentence the communicator hands over, whatever the accumulator makes of it.
    int sentences = 0;
};

// Registered with the communicator in init with m_decoded as its context, so both the count and
// the fix land in the test's own record.
void OnSentence(void* context, const KLT_NMEA_Sentence_t* sentence)
{
    auto* decoded = static_cast<Decoded*>(context);
    ++decoded->sentences;
    KLT_NMEA_Accumulator_ReceiveSentence(&decoded->fix, sentence);
}
}

class TestKltHemisphere : public QObject
{
    Q_OBJECT

private:
    // Recreated in init for every test and destroyed in cleanup only after the port has been
    // closed.
    std::unique_ptr<FakeSerialReceiver> m_receiver;
    KLT_COM_t m_com;
    KLT_NMEA_Communicator_t m_communicator;
    // Works through m_communicator, which in turn reads from m_com.
    KLT_Hemisphere_Configurator_t m_configurator;
    Decoded m_decoded;

    // The commands received, once there are at least `count` of them (or a second passed).
    QByteArrayList CommandsReceived(int count)
    {
        QElapsedTimer timer;
        timer.start();
        // Polls every 5 ms because commands may be recorded after the call under test returns;
        // whatever is there at the deadline is returned so the caller's comparison shows the
        // shortfall.
        while (m_receiver->Commands().size() < count && timer.elapsed() < 1000)
            QThread::msleep(5);
        return m_receiver->Commands();
    }

private slots:
    void init()
    {
        // The fake must be linked at the device path before KLT_UART_OpenMedium opens that path.
        m_receiver = std::make_unique<FakeSerialReceiver>();
        QVERIFY(m_receiver->LinkAt("/dev/ttyACM0"));
        KLT_COM_Initialize(&m_com);
        QCOMPARE(KLT_UART_OpenMedium("/dev/ttyACM0", 0x1002, &m_com), int(KLT_OK));
        m_decoded = Decoded();
        // The accumulator is made ready before the communicator is set up to call OnSentence into
        // it.
        QCOMPARE(KLT_NMEA_Accumulator_Initialize(&m_decoded.fix), int(KLT_OK));
        QCOMPARE(KLT_NMEA_Communicator_Initialize(&m_com, OnSentence, &m_decoded, &m_communicator, 0), int(KLT_OK));
        QCOMPARE(KLT_Hemisphere_Configurator_Initialize(&m_configurator, &m_communicator), int(KLT_OK));
        // Checks the default taken by Initialize, then shortens it to ShortTimeoutMs for the rest
        // of the test.
        QCOMPARE(m_configurator.replyTimeoutMs, KLT_HEMISPHERE_DEFAULT_REPLY_TIMEOUT_MS);
        m_configurator.replyTimeoutMs = ShortTimeoutMs;
    }

    void cleanup()
    {
        // The port is closed before the fake goes away, so no descriptor is left reading from a
        // vanished receiver.
        KLT_COM_Close(&m_com);
        m_receiver.reset();
    }

    void deviceInfo_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("serialNumber");

        // Each row gives the fake's answer to $JI, the expected result, and the serial number
        // expected afterwards, Untouched where the call must not write it.
        QTest::newRow("serial number and more") << QByteArray("$>JI,12345678,HX-200,5.4\r\n") << int(KLT_OK)
                                                << 12345678;
        QTest::newRow("serial number alone, LF only") << QByteArray("$>JI,42\n") << int(KLT_OK) << 42;
        QTest::newRow("largest serial number") << QByteArray("$>JI,2147483647\r\n") << int(KLT_OK) << 2147483647;
        // A reply may end in a *HH checksum; this one matches and is accepted, while the same line
        // with *12 below is dropped as a line and so ends in a time-out, not a bad reply.
        QTest::newRow("with a matching checksum") << QByteArray("$>JI,4242*11\r\n") << int(KLT_OK) << 4242;
        // A stray acknowledgement for JPOS ahead of the answer is skipped, as are the heading
        // sentences around the answer in the next row.
        QTest::newRow("after a late answer to another command")
            << QByteArray("$>ACK,JPOS\r\n$>JI,99\r\n") << int(KLT_OK) << 99;
        QTest::newRow("among sentences")
            << QByteArray(Sentence("HEHDT,1.0,T") + "\r\n$>JI,77\r\n" + Sentence("HEHDT,2.0,T") + "\r\n")
            << int(KLT_OK) << 77;
        // 2147483648 is one past the 2147483647 accepted above, so the serial number must fit a
        // signed 32-bit value.
        QTest::newRow("serial number beyond 32 bits") << QByteArray("$>JI,2147483648\r\n")
                                                      << int(KLT_ERROR_BAD_REPLY) << Untouched;
        QTest::newRow("eleven digits") << QByteArray("$>JI,12345678901\r\n") << int(KLT_ERROR_BAD_REPLY)
                                       << Untouched;
        QTest::newRow("garbled serial number") << QByteArray("$>JI,12x45\r\n") << int(KLT_ERROR_BAD_REPLY)
                                               << Untouched;
        QTest::newRow("signed serial number") << QByteArray("$>JI,-5\r\n") << int(KLT_ERROR_BAD_REPLY) << Untouched;
        QTest::newRow("no serial number") << QByteArray("$>JI,\r\n") << int(KLT_ERROR_BAD_REPLY) << Untouched;
        QTest::newRow("acknowledged without data") << QByteArray("$>ACK,JI\r\n") << int(KLT_ERROR_BAD_REPLY)
                                                   << Untouched;
        // A NAK is KLT_ERROR_REFUSED, kept apart from a well-formed but unusable answer such as an
        // ACK without data, which is KLT_ERROR_BAD_REPLY.
        QTest::newRow("refused") << QByteArray("$>NAK,JI,busy\r\n") << int(KLT_ERROR_REFUSED) << Untouched;
        QTest::newRow("wrong checksum") << QByteArray("$>JI,4242*12\r\n") << int(KLT_ERROR_TIMEOUT) << Untouched;
        // JIX must not be taken for JI: both its data line and its acknowledgement are ignored.
        QTest::newRow("another command's name") << QByteArray("$>JIX,4242\r\n$>ACK,JIX\r\n")
                                                << int(KLT_ERROR_TIMEOUT) << Untouched;
        // The length of 29 is given so the trailing zero bytes are kept; a wrong name, a missing $
        // and a space after $ each keep a line from counting as the reply.
        QTest::newRow("noise") << QByteArray("\x01\xfe$>J!,77\r\n>JI,5\r\n$ >JI,6\r\n\x00\x00", 29)
                               << int(KLT_ERROR_TIMEOUT) << Untouched;
        // An empty answer makes the fake say nothing at all.
        QTest::newRow("silence") << QByteArray() << int(KLT_ERROR_TIMEOUT) << Untouched;
    }

    void deviceInfo()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, result);
        QFETCH(int, serialNumber);

        // Registered before the call, keyed by the command name without its $.
        m_receiver->Answer("JI", answer);
        int32_t serial = Untouched;
        QCOMPARE(KLT_Hemisphere_Configurator_GetDeviceInfo(&m_configurator, &serial), result);
        QCOMPARE(serial, serialNumber);
        // Whatever the outcome, $JI went out exactly once and with no arguments.
        QCOMPARE(CommandsReceived(1), QByteArrayList{"$JI"});
    }

    void commands_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QList<double>>("arguments");
        QTest::addColumn<QByteArray>("answer"); // empty: the receiver's acknowledgement
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("command");

        // Coordinates go out with seven decimals; the single-precision row shows that the digits
        // of a float widened to double are written as they are.
        QTest::newRow("seed position") << "position" << QList<double>{45.5017, -73.5673} << QByteArray()
                                       << int(KLT_OK) << QByteArray("$JPOS,45.5017000,-73.5673000");
        QTest::newRow("seed position read in single precision")
            << "position" << QList<double>{double(45.5017f), double(-73.5673f)} << QByteArray() << int(KLT_OK)
            << QByteArray("$JPOS,45.5017014,-73.5672989");
        QTest::newRow("south pole, date line") << "position" << QList<double>{-90.0, 180.0} << QByteArray()
                                               << int(KLT_OK) << QByteArray("$JPOS,-90.0000000,180.0000000");
        // -0.00000001 rounds to zero at seven decimals and must be written without a minus sign.
        QTest::newRow("a hair south of the equator")
            << "position" << QList<double>{-0.00000001, 0.0} << QByteArray() << int(KLT_OK)
            << QByteArray("$JPOS,0.0000000,0.0000000");
        // A refusal still leaves the command on the wire; only the result differs.
        QTest::newRow("seed position refused") << "position" << QList<double>{1.0, 2.0}
                                               << QByteArray("$>NAK,JPOS,no fix wanted\r\n")
                                               << int(KLT_ERROR_REFUSED) << QByteArray("$JPOS,1.0000000,2.0000000");
        QTest::newRow("attitude messages") << "rate" << QList<double>{15, 19, 2} << QByteArray() << int(KLT_OK)
                                           << QByteArray("$JRATE,15,19,2");
        // An echo of the command with its values counts as acceptance just as an ACK does.
        QTest::newRow("attitude messages, answered with data")
            << "rate" << QList<double>{15, 19, 2} << QByteArray("$>JRATE,15,19,2\r\n") << int(KLT_OK)
            << QByteArray("$JRATE,15,19,2");
        QTest::newRow("attitude messages refused") << "rate" << QList<double>{15, 19, 2}
                                                   << QByteArray("$>NAK,JRATE\r\n") << int(KLT_ERROR_REFUSED)
                                                   << QByteArray("$JRATE,15,19,2");
        // \r\n stands for silence here because an empty answer column leaves the fake's own
        // acknowledgement in place.
        QTest::newRow("attitude messages unanswered")
            << "rate" << QList<double>{15, 19, 2} << QByteArray("\r\n") << int(KLT_ERROR_TIMEOUT)
            << QByteArray("$JRATE,15,19,2");
    }

    void commands()
    {
        QFETCH(QString, call);
        QFETCH(QList<double>, arguments);
        QFETCH(QByteArray, answer);
        QFETCH(int, result);
        QFETCH(QByteArray, command);

        // Takes the name between $ and the first comma: in "$JRATE,15,19,2" the comma is at 6, so
        // mid(1, 5) is "JRATE".
        const QByteArray name = command.mid(1, command.indexOf(',') - 1);
        if (!answer.isEmpty())
            m_receiver->Answer(name, answer);
        // The row's doubles are cast to int for SetDataRate; the rate rows hold whole numbers
        // only.
        const int actual = call == "position"
                               ? KLT_Hemisphere_Configurator_SetLatLon(&m_configurator, arguments[0], arguments[1])
                               : KLT_Hemisphere_Configurator_SetDataRate(&m_configurator, int(arguments[0]),
                                                                         int(arguments[1]), int(arguments[2]));
        QCOMPARE(actual, result);
        QCOMPARE(CommandsReceived(1), QByteArrayList{command});
    }

    // Arguments out of range never reach the receiver.
    void argumentsChecked()
    {
        const double nan = std::nan("");
        // 90.0000001 lies just past the pole and -180.5 past the date line, so both limits are
        // exercised.
        QCOMPARE(KLT_Hemisphere_Configurator_SetLatLon(&m_configurator, 90.0000001, 0.0), int(KLT_ERROR_OUT_OF_RANGE));
        QCOMPARE(KLT_Hemisphere_Configurator_SetLatLon(&m_configurator, 0.0, -180.5), int(KLT_ERROR_OUT_OF_RANGE));
        // NaN and infinity get their own code, KLT_ERROR_NOT_FINITE, rather than a range failure.
        QCOMPARE(KLT_Hemisphere_Configurator_SetLatLon(&m_configurator, nan, 0.0), int(KLT_ERROR_NOT_FINITE));
        QCOMPARE(KLT_Hemisphere_Configurator_SetLatLon(&m_configurator, 0.0, HUGE_VAL), int(KLT_ERROR_NOT_FINITE));
        // -1, 256 and 21 each break the range of one argument while the others stay valid.
        QCOMPARE(KLT_Hemisphere_Configurator_SetDataRate(&m_configurator, -1, 19, 2), int(KLT_ERROR_OUT_OF_RANGE));
        QCOMPARE(KLT_Hemisphere_Configurator_SetDataRate(&m_configurator, 15, 256, 2), int(KLT_ERROR_OUT_OF_RANGE));
        QCOMPARE(KLT_Hemisphere_Configurator_SetDataRate(&m_configurator, 15, 19, 21), int(KLT_ERROR_OUT_OF_RANGE));
        QCOMPARE(KLT_Hemisphere_Configurator_GetDeviceInfo(&m_configurator, nullptr), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_Hemisphere_Configurator_WriteConfigFile(&m_configurator, nullptr, 2),
                 int(KLT_ERROR_NULL_ARGUMENT));
        // All zeros is accepted, and since CommandsReceived(1) then yields this command alone,
        // none of the rejected calls above sent anything.
        QCOMPARE(KLT_Hemisphere_Configurator_SetDataRate(&m_configurator, 0, 0, 0), int(KLT_OK));
        QCOMPARE(CommandsReceived(1), QByteArrayList{"$JRATE,0,0,0"});
    }

    void configurationFile()
    {
        // Comment lines, blank lines and surrounding spaces and tabs are skipped or trimmed; CRLF
        // and LF endings both work and the last line needs no ending.
        QVERIFY(WriteFile("/etc/gnss_config_b", "# receiver set-up\r\n"
                                                "$JASC,GPGGA,1\r\n"
                                                "\r\n"
                                                "  $JASC,PSAT,ATTSTAT,1 \t\n"
                                                "#$JOFF\n"
                                                "$JAGE,60"));
        QCOMPARE(KLT_Hemisphere_Configurator_WriteConfigFile(&m_configurator, "/etc/gnss_config_b", 2), int(KLT_OK));
        // Mode 2 sends $JSAVE after the file's commands.
        QCOMPARE(m_receiver->Commands(),
                 QByteArrayList({"$JASC,GPGGA,1", "$JASC,PSAT,ATTSTAT,1", "$JAGE,60", "$JSAVE"}));
    }

    void configurationFileFailures_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("answeredName");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArrayList>("commands");

        // Three commands, so the failure rows can stop at the first, at the second, or after the
        // last.
        const QByteArray three = "$JASC,GPGGA,1\n$JAGE,60\n$JASC,GPZDA,1\n";
        QTest::newRow("no file") << QByteArray() << 2 << QByteArray() << QByteArray()
                                 << int(KLT_ERROR_FILE_UNREADABLE) << QByteArrayList{};
        // Mode 1 is refused with no command sent.
        QTest::newRow("mode 1") << three << 1 << QByteArray() << QByteArray() << int(KLT_ERROR_INVALID_ARGUMENT)
                                << QByteArrayList{};
        // The valid first line is not sent either: the whole file is checked before any command
        // goes out.
        QTest::newRow("a line that is no command") << QByteArray("$JASC,GPGGA,1\nJAGE,60\n") << 2 << QByteArray()
                                                   << QByteArray() << int(KLT_ERROR_MALFORMED_FILE)
                                                   << QByteArrayList{};
        QTest::newRow("a reply in the file") << QByteArray("$>ACK,JI\n") << 2 << QByteArray() << QByteArray()
                                             << int(KLT_ERROR_MALFORMED_FILE) << QByteArrayList{};
        QTest::newRow("a command without a name") << QByteArray("$,1\n") << 2 << QByteArray() << QByteArray()
                                                  << int(KLT_ERROR_MALFORMED_FILE) << QByteArrayList{};
        QTest::newRow("a line too long") << QByteArray("$JASC," + QByteArray(200, 'A') + "\n") << 2 << QByteArray()
                                         << QByteArray() << int(KLT_ERROR_MALFORMED_FILE) << QByteArrayList{};
        QTest::newRow("a control character") << QByteArray("$JASC,\x01GPGGA,1\n") << 2 << QByteArray()
                                             << QByteArray() << int(KLT_ERROR_MALFORMED_FILE) << QByteArrayList{};
        // Only a comment line makes this file large, so the size limit applies to the file as
        // read, not to the commands in it.
        QTest::newRow("a file too large") << QByteArray("#" + QByteArray(70000, ' ') + "\n$JAGE,60\n") << 2
                                          << QByteArray() << QByteArray() << int(KLT_ERROR_MALFORMED_FILE)
                                          << QByteArrayList{};
        // A refusal stops the run at that command: $JASC,GPZDA,1 and $JSAVE are never sent.
        QTest::newRow("refused in the middle") << three << 2 << QByteArray("JAGE") << QByteArray("$>NAK,JAGE\r\n")
                                               << int(KLT_ERROR_REFUSED)
                                               << QByteArrayList({"$JASC,GPGGA,1", "$JAGE,60"});
        QTest::newRow("unanswered") << three << 2 << QByteArray("JASC") << QByteArray("\r\n")
                                    << int(KLT_ERROR_TIMEOUT) << QByteArrayList({"$JASC,GPGGA,1"});
        // A refused $JSAVE comes only after every command of the file was accepted.
        QTest::newRow("saving refused") << three << 2 << QByteArray("JSAVE") << QByteArray("$>NAK,JSAVE\r\n")
                                        << int(KLT_ERROR_REFUSED)
                                        << QByteArrayList({"$JASC,GPGGA,1", "$JAGE,60", "$JASC,GPZDA,1", "$JSAVE"});
        // QByteArray("") is empty but not null, so unlike the no-file row an empty file is
        // written.
        QTest::newRow("empty file: only saved") << QByteArray("") << 2 << QByteArray() << QByteArray() << int(KLT_OK)
                                                << QByteArrayList({"$JSAVE"});
    }

    void configurationFileFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        QFETCH(QByteArray, answeredName);
        QFETCH(QByteArray, answer);
        QFETCH(int, result);
        QFETCH(QByteArrayList, commands);

        // Each row gets its own file, named from its data tag, so a file left by one row cannot
        // feed another.
        const QString path = "/etc/gnss_config_" + QString(QTest::currentDataTag()).replace(' ', '_');
        if (!content.isNull())
            QVERIFY(WriteFile(path, content));
        if (!answeredName.isEmpty())
            m_receiver->Answer(answeredName, answer);
        QCOMPARE(KLT_Hemisphere_Configurator_WriteConfigFile(&m_configurator, path.toLatin1().constData(), mode),
                 result);
        // A command that failed still reached the receiver; nothing after it did.
        QCOMPARE(CommandsReceived(commands.size()), commands);
    }

    void configurationFileIsAFolder()
    {
        // A directory at the path counts as an unreadable file, and nothing is sent.
        QVERIFY(QDir().mkpath(DevicePath::Map("/etc/gnss_config_dir")));
        QCOMPARE(KLT_Hemisphere_Configurator_WriteConfigFile(&m_configurator, "/etc/gnss_config_dir", 2),
                 int(KLT_ERROR_FILE_UNREADABLE));
        QVERIFY(m_receiver->Commands().isEmpty());
    }

    // A silent receiver costs the record's time-out and no more.
    void timeout()
    {
        // An empty answer keeps the receiver silent to $JI.
        m_receiver->Answer("JI", QByteArray());
        m_configurator.replyTimeoutMs = 400;
        int32_t serial = Untouched;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(KLT_Hemisphere_Configurator_GetDeviceInfo(&m_configurator, &serial), int(KLT_ERROR_TIMEOUT));
        const qint64 elapsed = timer.elapsed();
        // 10 ms of slack below for timer granularity, and up to a second of scheduling delay above
        // the 400 ms time-out.
        QVERIFY2(elapsed >= 390 && elapsed < 1400, qPrintable(QString::number(elapsed)));
        QCOMPARE(serial, Untouched);
    }

    // A late answer to a command that timed out is not taken for the next one.
    void lateAnswerNotTakenForTheNextCommand()
    {
        // JPOS goes unanswered, so the first call times out.
        m_receiver->Answer("JPOS", QByteArray());
        QCOMPARE(KLT_Hemisphere_Configurator_SetLatLon(&m_configurator, 1.0, 2.0), int(KLT_ERROR_TIMEOUT));
        // The acknowledgement comes only after the call has given up.
        QVERIFY(m_receiver->Send("$>ACK,JPOS\r\n"));
        pollfd ready{m_com.fd, POLLIN, 0};
        // Waits until those bytes are readable on the port, so the second call is sure to find the
        // stale ACK.
        QCOMPARE(poll(&ready, 1, 2000), 1);
        // The receiver stays silent to JPOS, so only the stale ACK could make this succeed; the
        // time-out shows it was dropped.
        QCOMPARE(KLT_Hemisphere_Configurator_SetLatLon(&m_configurator, 1.0, 2.0), int(KLT_ERROR_TIMEOUT));
        // Both commands reached the receiver even though neither was answered.
        QCOMPARE(CommandsReceived(2).size(), 2);
    }

    // While a command waits for its answer, the receiver's sentences, cut into small
    // chunks, keep coming through the communicator into the fix record.
    void sentencesFlowWhileACommandWaits()
    {
        // One epoch: leading noise, then position, attitude, heading, date and GLONASS satellite
        // sentences.
        const QByteArray epoch = "noise" + Sentence("GNGGA,101530.00,3351.6840,S,15112.8990,W,1,09,0.9,58.2,M,-22.1,M,,")
                                 + "\r\n" + Sentence("PSAT,ATTSTAT,101530.00,-3.5,12.25,A") + "\r\n"
                                 + Sentence("HEHDT,187.6,T") + "\r\n" + Sentence("GPZDA,101530.00,15,03,2024,00,00")
                                 + "\r\n" + Sentence("GLGSV,1,1,02,65,40,083,36,66,17,308,47") + "\r\n";
        m_receiver->Stream(epoch, 5);
        // The answer comes 300 ms late, as long as ShortTimeoutMs, so the default time-out is
        // restored for the call to succeed.
        m_receiver->SetAnswerDelayMs(300);
        m_configurator.replyTimeoutMs = KLT_HEMISPHERE_DEFAULT_REPLY_TIMEOUT_MS;
        QCOMPARE(KLT_Hemisphere_Configurator_SetDataRate(&m_configurator, 15, 19, 2), int(KLT_OK));
        // At least the five sentences of one epoch were decoded while the call waited.
        QVERIFY2(m_decoded.sentences >= 5, qPrintable(QString::number(m_decoded.sentences)));

        const KLT_NMEA_Accumulator_t& fix = m_decoded.fix;
        QVERIFY(fix.latitudeValid && fix.longitudeValid && fix.altitudeValid && fix.geoidSeparationValid);
        // 3351.6840 S is -(33 + 51.684/60) = -33.8614 degrees.
        QVERIFY(fix.latitude < -33.86 && fix.latitude > -33.87);
        // 15112.8990 W is -(151 + 12.899/60) = -151.2150 degrees.
        QVERIFY(fix.longitude < -151.21 && fix.longitude > -151.22);
        QVERIFY(fix.tiltValid && fix.rollValid && fix.tilt == -3.5f && fix.roll == 12.25f);
        QVERIFY(fix.headingValid && fix.heading == 187.6f);
        QVERIFY(fix.dateValid && fix.year == 2024);
        // The two satellites' SNRs of 36 and 47 give the lowest and highest grades 3 and 5.
        QVERIFY(fix.glonassCountValid && fix.glonassSatellites == 2 && fix.glonassSnrGradeLowest == 3
                && fix.glonassSnrGradeHighest == 5);
    }

    void notInitialised()
    {
        // A zero-filled configurator reads as not initialised, and every call on it is
        // KLT_ERROR_NOT_OPEN.
        KLT_Hemisphere_Configurator_t blank{};
        int32_t serial = Untouched;
        QCOMPARE(KLT_Hemisphere_Configurator_GetDeviceInfo(&blank, &serial), int(KLT_ERROR_NOT_OPEN));
        QCOMPARE(KLT_Hemisphere_Configurator_SetLatLon(&blank, 1.0, 2.0), int(KLT_ERROR_NOT_OPEN));
        QCOMPARE(KLT_Hemisphere_Configurator_SetDataRate(&blank, 15, 19, 2), int(KLT_ERROR_NOT_OPEN));
        QCOMPARE(KLT_Hemisphere_Configurator_WriteConfigFile(&blank, "/etc/gnss_config", 2), int(KLT_ERROR_NOT_OPEN));

        KLT_NMEA_Communicator_t idle{};
        // A zero-filled communicator is refused as well.
        QCOMPARE(KLT_Hemisphere_Configurator_Initialize(&blank, &idle), int(KLT_ERROR_NOT_OPEN));
        QCOMPARE(KLT_Hemisphere_Configurator_Initialize(nullptr, &m_communicator), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_Hemisphere_Configurator_Initialize(&blank, nullptr), int(KLT_ERROR_NULL_ARGUMENT));

        // The port closed under an initialised configurator.
        QCOMPARE(KLT_COM_Close(&m_com), int(KLT_OK));
        // Once the port is closed underneath, the configurator reports KLT_ERROR_NOT_OPEN and
        // nothing reaches the receiver.
        QCOMPARE(KLT_Hemisphere_Configurator_SetDataRate(&m_configurator, 15, 19, 2), int(KLT_ERROR_NOT_OPEN));
        // serial was passed only to the blank configurator, which must not have written it.
        QCOMPARE(serial, Untouched);
        QVERIFY(m_receiver->Commands().isEmpty());
    }
};

TARVELL_TEST_MAIN(TestKltHemisphere)
#include "tst_klthemisphere.moc"
