#include "AlignmentDatabase.h"
#include "CdmTimestamp.h"
#include "DebugFileLogger.h"
#include "GpsModel.h"
#include "LocalTimeZone.h"
#include "TarvellTest.h"

#include <QProcess>
#include <QTimeZone>

#include <cstdio>

// The start-up's TZ (LocalTimeZone::ReadOnce) changes no local time the program makes.
// For two zones with daylight saving, each in turn the system zone (a private mount of
// its file over /etc/localtime, in a user namespace of the test's own), a child process
// writes every conversion of a table of instants around both changes of the year: once
// with TZ unset, as the program started before, and once after ReadOnce. The two must
// be the same, line for line, and show the zone's own times.

namespace
{
constexpr char kChildOption[] = "--conversions";

// The four changes of 2026 in the two zones, as UTC seconds.
const qint64 kChanges[] = {
    1774746000, // Europe/Berlin, 29 March 01:00 UTC: 02:00 CET becomes 03:00 CEST
    1792890000, // Europe/Berlin, 25 October 01:00 UTC: 03:00 CEST becomes 02:00 CET
    1772953200, // America/New_York, 8 March 07:00 UTC: 02:00 EST becomes 03:00 EDT
    1793512800, // America/New_York, 1 November 06:00 UTC: 02:00 EDT becomes 01:00 EST
};

// Every local time the program makes of one instant, one line.
QByteArray Conversions(qint64 seconds)
{
    const QDateTime stored = AlignmentDatabase::UnixUtcToQDate(unsigned(seconds));
    // The local time read back into UTC seconds, and a local date and time as the
    // screens enter them turned into seconds (the C library's mktime).
    const unsigned back = AlignmentDatabase::QDateToUnixUtc(stored);
    const qint64 entered = QDateTime(stored.date(), stored.time(), Qt::LocalTime).toSecsSinceEpoch();
    // "createdOn" of a file changed at that instant: the toolkit's local time of it.
    const QString createdOn = CdmTimestamp::Format(QDateTime::fromSecsSinceEpoch(seconds));
    // The clock set from a fix of that instant.
    const time_t clock = GpsModel::ClockSeconds(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
    return QByteArray::number(seconds) + ' ' + stored.toString(Qt::ISODate).toLatin1() + ' '
           + QByteArray::number(stored.offsetFromUtc()) + (stored.isDaylightTime() ? " dst " : " std ")
           + QByteArray::number(back) + ' ' + QByteArray::number(entered) + " log "
           + DebugFileLogger::TimeStamp(seconds * 1000 + 78) + " createdOn " + createdOn.toLatin1() + " clock "
           + QByteArray::number(qint64(clock));
}

int WriteConversions()
{
    std::printf("TZ %s\n", qgetenv("TZ").constData());
    std::printf("system zone %s\n", QTimeZone::systemTimeZoneId().constData());
    for (qint64 change : kChanges) {
        for (qint64 offset : {-3601, -3600, -1, 0, 1, 1799, 3599, 3600, 3601, 7200})
            std::printf("%s\n", Conversions(change + offset).constData());
    }
    return 0;
}

struct ChildRun
{
    bool ran = false;
    QByteArray output;
    QByteArray errors;
};

// This program's conversions with the zone's file as /etc/localtime.
ChildRun RunInZone(const QString& zoneFile, bool readOnce)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("TZ"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                 QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount --bind \"$1\" /etc/localtime && exec \"$2\" %1 $3").arg(kChildOption),
                 QStringLiteral("sh"), zoneFile, QCoreApplication::applicationFilePath(),
                 readOnce ? QStringLiteral("read-once") : QStringLiteral("unset")});
    ChildRun run;
    if (!child.waitForFinished(60000))
        return run;
    run.output = child.readAllStandardOutput();
    run.errors = child.readAllStandardError();
    run.ran = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return run;
}
}

class TestLocalTimeZone : public QObject
{
    Q_OBJECT

private slots:
    void setsTzOnlyWhenUnset_data()
    {
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("unset") << QByteArray() << false << QByteArray(":/etc/localtime");
        QTest::newRow("empty, meaning UTC") << QByteArray() << true << QByteArray();
        QTest::newRow("a zone") << QByteArray("Europe/Berlin") << true << QByteArray("Europe/Berlin");
    }

    void setsTzOnlyWhenUnset()
    {
        QFETCH(QByteArray, given);
        QFETCH(bool, set);
        QFETCH(QByteArray, expected);
        const QByteArray before = qgetenv("TZ");
        const bool wasSet = qEnvironmentVariableIsSet("TZ");
        if (set)
            qputenv("TZ", given);
        else
            qunsetenv("TZ");
        LocalTimeZone::ReadOnce();
        const QByteArray after = qgetenv("TZ");
        const bool isSet = qEnvironmentVariableIsSet("TZ");
        if (wasSet)
            qputenv("TZ", before);
        else
            qunsetenv("TZ");
        QVERIFY(isSet);
        QCOMPARE(after, expected);
    }

    void everyLocalTimeStaysTheSame_data()
    {
        QTest::addColumn<QString>("zone");
        // A time of each zone before and after its changes, as the C library shows it.
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Europe/Berlin") << QStringLiteral("Europe/Berlin")
                                       << QStringList{QStringLiteral("1774745999 2026-03-29T01:59:59 3600 std"),
                                                      QStringLiteral("1774746000 2026-03-29T03:00:00 7200 dst"),
                                                      QStringLiteral("1792889999 2026-10-25T02:59:59 7200 dst"),
                                                      QStringLiteral("1792890000 2026-10-25T02:00:00 3600 std")};
        QTest::newRow("America/New_York")
            << QStringLiteral("America/New_York")
            << QStringList{QStringLiteral("1772953199 2026-03-08T01:59:59 -18000 std"),
                           QStringLiteral("1772953200 2026-03-08T03:00:00 -14400 dst"),
                           QStringLiteral("1793512799 2026-11-01T01:59:59 -14400 dst"),
                           QStringLiteral("1793512800 2026-11-01T01:00:00 -18000 std")};
    }

    void everyLocalTimeStaysTheSame()
    {
        QFETCH(QString, zone);
        QFETCH(QStringList, expected);
        const QString file = QStringLiteral("/usr/share/zoneinfo/") + zone;
        QVERIFY2(QFileInfo::exists(file), qPrintable(file + QStringLiteral(" missing (package tzdata)")));
        const ChildRun unset = RunInZone(file, false);
        if (!unset.ran)
            QSKIP(qPrintable(QStringLiteral("no private mount of /etc/localtime here: ")
                             + QString::fromLocal8Bit(unset.errors)));
        const ChildRun readOnce = RunInZone(file, true);
        QVERIFY2(readOnce.ran, readOnce.errors.constData());

        QList<QByteArray> before = unset.output.split('\n');
        QList<QByteArray> after = readOnce.output.split('\n');
        QCOMPARE(before.value(0), QByteArray("TZ "));
        QCOMPARE(after.value(0), QByteArray("TZ :/etc/localtime"));
        before.removeFirst();
        after.removeFirst();
        QCOMPARE(after.size(), before.size());
        for (int line = 0; line < before.size(); ++line)
            QCOMPARE(after.at(line), before.at(line));
        for (const QString& time : expected)
            QVERIFY2(unset.output.contains(time.toLatin1()), qPrintable(time));
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], kChildOption) == 0) {
        // As the program's main does it: first, before the toolkit.
        if (qstrcmp(argv[2], "read-once") == 0)
            LocalTimeZone::ReadOnce();
        QCoreApplication app(argc, argv);
        return WriteConversions();
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestRoot root;
    if (!root.IsValid())
        return 2;
    QCoreApplication app(argc, argv);
    TestLocalTimeZone test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_localtimezone.moc"
