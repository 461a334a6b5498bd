/*
 * Tests the rotating log and the output stream splitter against files in a temporary directory,
 * which init empties before each test. A global event list records every state change together
 * with whether the handle had a stream at that moment, so the tests can check both the order of
 * closing, closed and opened and the stream's presence at each step. The last test joins the two
 * parts, with the log's callbacks keeping a splitter pointed at whichever file is open.
 */
#include "KLT_Log.h"
#include "KLT_OutputStreamSplitter.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdarg>
#include <cstring>
#include <vector>

namespace
{
// What the library reported, with whether the handle had a stream at that moment.
struct Event
{
    KLT_LogStateChange_t change;
    bool hadStream;
};
// Global because the callback has no context pointer; init clears it.
std::vector<Event> g_events;

void RecordStateChange(KLT_Log* log, KLT_LogStateChange_t change)
{
    // Guards against a null handle before reading its stream.
    g_events.push_back({change, log && log->stream != nullptr});
}

KLT_LogSettings MakeSettings(const QString& basePath, uint32_t size, uint16_t count)
{
    KLT_LogSettings settings;
    std::memset(&settings, 0, sizeof settings);
    const QByteArray path = QFile::encodeName(basePath);
    // Copies at most 255 bytes; the memset leaves byte 255 zero, so even a long path, cut short,
    // stays terminated.
    std::memcpy(settings.basePath, path.constData(), size_t(qMin(path.size(), 255)));
    settings.maxFileSize = size;
    settings.maxFileCount = count;
    return settings;
}

// Gathers the variadic arguments into a va_list, since the splitter takes only a va_list.
int Print(KLT_OutputStreamSplitter* splitter, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = KLT_OutputStreamSplitterVfPrintf(splitter, format, arguments);
    va_end(arguments);
    return result;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ReadStream(FILE* stream)
{
    // The data was written through this same FILE, and C requires a flush or repositioning before
    // reading after writing; the rewind reads from the start.
    std::fflush(stream);
    std::rewind(stream);
    QByteArray contents;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        contents.append(buffer, int(n));
    return contents;
}
}

class TestKltLog : public QObject
{
    Q_OBJECT

private:
    // One directory is shared by every test of this object, so the file names are the same each
    // time and init must empty it.
    QTemporaryDir m_dir;
    KLT_LogCallbacks m_callbacks{&RecordStateChange};

    QString Base() const { return m_dir.path() + QStringLiteral("/tvllog"); }

private slots:
    void init()
    {
        g_events.clear();
        QDir dir(m_dir.path());
        for (const QString& name : dir.entryList(QDir::Files))
            dir.remove(name);
    }

    void settingsRecordLayout()
    {
        // The offsets 256, 260 and 262 match the fields in order, and the total of 264 shows there
        // is no padding.
        QCOMPARE(sizeof(KLT_LogSettings), size_t(264));
        QCOMPARE(offsetof(KLT_LogSettings, maxFileSize), size_t(256));
        QCOMPARE(offsetof(KLT_LogSettings, maxFileCount), size_t(260));
        QCOMPARE(offsetof(KLT_LogSettings, reserved), size_t(262));
    }

    void openReportsOpenedAndAppendsToTheCurrentFile()
    {
        QVERIFY(QFile::exists(m_dir.path()));
        // Existing content in base.0 to show that opening appends to it.
        QFile existing(Base() + QStringLiteral(".0"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("earlier start\n");
        existing.close();

        const KLT_LogSettings settings = MakeSettings(Base(), 8000, 2);
        KLT_Log log{};
        QCOMPARE(KLT_OpenLog(&settings, &m_callbacks, &log), int(KLT_OK));
        QVERIFY(log.stream != nullptr);
        QCOMPARE(g_events.size(), size_t(1));
        QCOMPARE(g_events[0].change, KLT_LOG_FILE_OPENED);
        QVERIFY(g_events[0].hadStream);

        std::fputs("this start\n", log.stream);
        // Far below the 8000-byte limit, so the update only flushes, which lets ReadAll see the
        // line.
        QCOMPARE(KLT_LogUpdate(&log), int(KLT_OK));
        QCOMPARE(ReadAll(Base() + QStringLiteral(".0")), QByteArray("earlier start\nthis start\n"));
        QCOMPARE(g_events.size(), size_t(1)); // below the size limit: no rotation

        QCOMPARE(KLT_OpenLog(&settings, &m_callbacks, &log), int(KLT_ERROR_ALREADY_OPEN));
        QCOMPARE(KLT_CloseLog(&log), int(KLT_OK));
    }

    void rotationKeepsTheConfiguredCountOfFiles_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one file") << 1;
        QTest::newRow("two files") << 2;
        QTest::newRow("four files") << 4;
    }

    void rotationKeepsTheConfiguredCountOfFiles()
    {
        QFETCH(int, count);
        const uint32_t size = 100;
        const KLT_LogSettings settings = MakeSettings(Base(), size, uint16_t(count));
        KLT_Log log{};
        QCOMPARE(KLT_OpenLog(&settings, &m_callbacks, &log), int(KLT_OK));

        // 60 lines of 20 bytes: a rotation after every fifth line.
        for (int i = 0; i < 60; ++i) {
            QVERIFY(log.stream != nullptr);
            std::fprintf(log.stream, "line %014d\n", i);
            QCOMPARE(KLT_LogUpdate(&log), int(KLT_OK));
        }
        QCOMPARE(KLT_CloseLog(&log), int(KLT_OK));

        QStringList expected;
        for (int i = 0; i < count; ++i)
            expected << QStringLiteral("tvllog.%1").arg(i);
        // Sorted by name; with at most four files the single-digit suffixes sort in number order.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files, QDir::Name), expected);

        // The newest lines are in ".0" (empty: it was opened just after the last rotation),
        // the five before them in ".1", and so on back in time.
        QCOMPARE(ReadAll(Base() + QStringLiteral(".0")), QByteArray());
        for (int file = 1; file < count; ++file) {
            QByteArray wanted;
            for (int i = 60 - 5 * file; i < 65 - 5 * file; ++i)
                wanted += QStringLiteral("line %1\n").arg(i, 14, 10, QLatin1Char('0')).toLatin1();
            QCOMPARE(ReadAll(Base() + QStringLiteral(".%1").arg(file)), wanted);
        }
    }

    void rotationReportsClosingClosedOpenedInOrder()
    {
        const KLT_LogSettings settings = MakeSettings(Base(), 10, 2);
        KLT_Log log{};
        QCOMPARE(KLT_OpenLog(&settings, &m_callbacks, &log), int(KLT_OK));
        // Ten bytes against a limit of 10; the size check rotates at the limit, not above it.
        std::fputs("0123456789", log.stream); // exactly the limit
        QCOMPARE(KLT_LogUpdate(&log), int(KLT_OK));

        // Event 0 is the opened report from KLT_OpenLog, and the rotation adds three more.
        QCOMPARE(g_events.size(), size_t(4));
        QCOMPARE(g_events[1].change, KLT_LOG_FILE_CLOSING);
        QVERIFY(g_events[1].hadStream); // the stream can still be taken out of a splitter
        QCOMPARE(g_events[2].change, KLT_LOG_FILE_CLOSED);
        QVERIFY(!g_events[2].hadStream);
        QCOMPARE(g_events[3].change, KLT_LOG_FILE_OPENED);
        QVERIFY(g_events[3].hadStream);
        QVERIFY(log.stream != nullptr);
        QCOMPARE(ReadAll(Base() + QStringLiteral(".1")), QByteArray("0123456789"));

        QCOMPARE(KLT_CloseLog(&log), int(KLT_OK));
    }

    void closeReportsClosingThenClosedAndAllowsReopening()
    {
        const KLT_LogSettings settings = MakeSettings(Base(), 8000, 2);
        KLT_Log log{};
        QCOMPARE(KLT_OpenLog(&settings, &m_callbacks, &log), int(KLT_OK));
        std::fputs("before\n", log.stream);
        // Cleared so that only the events from the close are counted.
        g_events.clear();

        QCOMPARE(KLT_CloseLog(&log), int(KLT_OK));
        QVERIFY(log.stream == nullptr);
        QCOMPARE(g_events.size(), size_t(2));
        QCOMPARE(g_events[0].change, KLT_LOG_FILE_CLOSING);
        QVERIFY(g_events[0].hadStream);
        QCOMPARE(g_events[1].change, KLT_LOG_FILE_CLOSED);
        QCOMPARE(ReadAll(Base() + QStringLiteral(".0")), QByteArray("before\n"));

        // Once closed, both calls refuse the handle.
        QCOMPARE(KLT_CloseLog(&log), int(KLT_ERROR_NOT_OPEN));
        QCOMPARE(KLT_LogUpdate(&log), int(KLT_ERROR_NOT_OPEN));

        QCOMPARE(KLT_OpenLog(&settings, &m_callbacks, &log), int(KLT_OK));
        std::fputs("after\n", log.stream);
        QCOMPARE(KLT_CloseLog(&log), int(KLT_OK));
        // Reopening appends to base.0 instead of starting it afresh.
        QCOMPARE(ReadAll(Base() + QStringLiteral(".0")), QByteArray("before\nafter\n"));
    }

    void openRejectsBadArguments()
    {
        const KLT_LogSettings good = MakeSettings(Base(), 8000, 2);
        KLT_Log log{};
        QCOMPARE(KLT_OpenLog(nullptr, &m_callbacks, &log), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_OpenLog(&good, nullptr, &log), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_OpenLog(&good, &m_callbacks, nullptr), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_LogUpdate(nullptr), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_CloseLog(nullptr), int(KLT_ERROR_NULL_ARGUMENT));

        KLT_LogSettings empty = good;
        empty.basePath[0] = '\0';
        KLT_LogSettings unterminated = good;
        // All 256 bytes are 'a', so there is no terminator inside the array.
        std::memset(unterminated.basePath, 'a', sizeof unterminated.basePath);
        KLT_LogSettings noSize = good;
        noSize.maxFileSize = 0;
        KLT_LogSettings noFiles = good;
        noFiles.maxFileCount = 0;
        // Each is refused before any file is opened, which is why the stream stays null and no
        // event is recorded.
        for (const KLT_LogSettings* bad : {&empty, &unterminated, &noSize, &noFiles})
            QCOMPARE(KLT_OpenLog(bad, &m_callbacks, &log), int(KLT_ERROR_INVALID_ARGUMENT));
        QVERIFY(log.stream == nullptr);
        QVERIFY(g_events.empty());
    }

    void openFailsWhereNoFileCanBeWritten_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing folder") << QStringLiteral("/no-such-folder");
        QTest::newRow("file in place of the folder") << QStringLiteral("/plain-file");
    }

    void openFailsWhereNoFileCanBeWritten()
    {
        QFETCH(QString, folder);
        // Created in both rows; only the second row puts a path under it, where fopen cannot
        // create a file.
        QFile plain(m_dir.path() + QStringLiteral("/plain-file"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();

        const KLT_LogSettings settings = MakeSettings(m_dir.path() + folder + QStringLiteral("/tvllog"), 8000, 2);
        KLT_Log log{};
        QCOMPARE(KLT_OpenLog(&settings, &m_callbacks, &log), int(KLT_ERROR_IO));
        QVERIFY(log.stream == nullptr);
        QVERIFY(g_events.empty());
    }

    void splitterWritesToEveryStream()
    {
        KLT_OutputStreamSplitter splitter;
        QCOMPARE(KLT_OutputStreamSplitterInitialize(&splitter), int(KLT_OK));
        FILE* first = std::tmpfile();
        FILE* second = std::tmpfile();
        QVERIFY(first && second);

        // With no stream held, the text would go nowhere, so printing is refused.
        QCOMPARE(Print(&splitter, "%s\n", "nowhere"), int(KLT_ERROR_NOT_OPEN));
        QCOMPARE(KLT_OutputStreamSplitterAdd(&splitter, first), int(KLT_OK));
        QCOMPARE(KLT_OutputStreamSplitterAdd(&splitter, second), int(KLT_OK));
        QCOMPARE(KLT_OutputStreamSplitterAdd(&splitter, first), int(KLT_ERROR_ALREADY_OPEN));

        QCOMPARE(Print(&splitter, "%s:%d: %s\n", "x.cpp", 42, "boom"), int(KLT_OK));
        QCOMPARE(KLT_OutputStreamSplitterFlush(&splitter), int(KLT_OK));

        QCOMPARE(KLT_OutputStreamSplitterRemove(&splitter, first), int(KLT_OK));
        QCOMPARE(KLT_OutputStreamSplitterRemove(&splitter, first), int(KLT_ERROR_NOT_OPEN));
        QCOMPARE(Print(&splitter, "%d\n", 7), int(KLT_OK));

        // first holds only the text printed before it was removed.
        QCOMPARE(ReadStream(first), QByteArray("x.cpp:42: boom\n"));
        QCOMPARE(ReadStream(second), QByteArray("x.cpp:42: boom\n7\n"));
        std::fclose(first);
        std::fclose(second);
    }

    void splitterReportsAFailingStreamAndStillWritesTheOthers()
    {
        QTemporaryDir dir;
        const QByteArray readOnlyPath = QFile::encodeName(dir.path() + QStringLiteral("/read-only"));
        // The file is created first and then opened with "r" only, so writing through readOnly
        // fails.
        QFile(QString::fromLocal8Bit(readOnlyPath)).open(QIODevice::WriteOnly);
        FILE* readOnly = std::fopen(readOnlyPath.constData(), "r");
        FILE* good = std::tmpfile();
        QVERIFY(readOnly && good);

        KLT_OutputStreamSplitter splitter;
        KLT_OutputStreamSplitterInitialize(&splitter);
        KLT_OutputStreamSplitterAdd(&splitter, readOnly);
        KLT_OutputStreamSplitterAdd(&splitter, good);
        // The failure is reported, yet good still gets the text.
        QCOMPARE(Print(&splitter, "%s\n", "text"), int(KLT_ERROR_IO));
        QCOMPARE(ReadStream(good), QByteArray("text\n"));
        std::fclose(readOnly);
        std::fclose(good);
    }

    void splitterLimitsAndNullArguments()
    {
        KLT_OutputStreamSplitter splitter;
        KLT_OutputStreamSplitterInitialize(&splitter);
        std::vector<FILE*> streams;
        // One stream more than the splitter can hold.
        for (int i = 0; i <= KLT_OUTPUT_STREAM_SPLITTER_MAX_STREAMS; ++i)
            streams.push_back(std::tmpfile());
        for (int i = 0; i < KLT_OUTPUT_STREAM_SPLITTER_MAX_STREAMS; ++i)
            QCOMPARE(KLT_OutputStreamSplitterAdd(&splitter, streams[size_t(i)]), int(KLT_OK));
        QCOMPARE(KLT_OutputStreamSplitterAdd(&splitter, streams.back()), int(KLT_ERROR_BUFFER_TOO_SMALL));
        for (FILE* stream : streams)
            std::fclose(stream);

        QCOMPARE(KLT_OutputStreamSplitterInitialize(nullptr), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_OutputStreamSplitterAdd(nullptr, stdout), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_OutputStreamSplitterAdd(&splitter, nullptr), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_OutputStreamSplitterRemove(nullptr, stdout), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_OutputStreamSplitterRemove(&splitter, nullptr), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(Print(nullptr, "%d", 1), int(KLT_ERROR_NULL_ARGUMENT));
        QCOMPARE(KLT_OutputStreamSplitterFlush(nullptr), int(KLT_ERROR_NULL_ARGUMENT));
    }

    void logFeedsASplitterThroughItsCallbacks()
    {
        // The way the application log uses the two: the callbacks keep the splitter's
        // target in step with the file that is open across a rotation.
        static KLT_OutputStreamSplitter splitter;
        KLT_OutputStreamSplitterInitialize(&splitter);
        // The lambda captures nothing, so it converts to the callback's function pointer type; it
        // reaches the splitter because that is static. Removing the stream on closing works
        // because the stream is still set at that point.
        const KLT_LogCallbacks follow{[](KLT_Log* log, KLT_LogStateChange_t change) {
            if (change == KLT_LOG_FILE_OPENED)
                KLT_OutputStreamSplitterAdd(&splitter, log->stream);
            else if (change == KLT_LOG_FILE_CLOSING)
                KLT_OutputStreamSplitterRemove(&splitter, log->stream);
        }};
        const KLT_LogSettings settings = MakeSettings(Base(), 12, 2);
        KLT_Log log{};
        QCOMPARE(KLT_OpenLog(&settings, &follow, &log), int(KLT_OK));
        // "first line\n" (11 bytes) stays below the limit of 12; "second line\n" brings the file
        // to 23 and it rotates; "third line\n" goes into the new base.0, where 11 bytes do not
        // rotate again.
        for (const char* line : {"first line\n", "second line\n", "third line\n"}) {
            QCOMPARE(Print(&splitter, "%s", line), int(KLT_OK));
            QCOMPARE(KLT_OutputStreamSplitterFlush(&splitter), int(KLT_OK));
            QCOMPARE(KLT_LogUpdate(&log), int(KLT_OK));
        }
        // After the rotation the splitter holds only the new file's stream.
        QCOMPARE(splitter.count, 1);
        QCOMPARE(splitter.streams[0], log.stream);
        QCOMPARE(KLT_CloseLog(&log), int(KLT_OK));
        // The close's closing report took the stream out of the splitter.
        QCOMPARE(splitter.count, 0);
        // 11 bytes stay below the limit of 12; the second line takes the file over it.
        QCOMPARE(ReadAll(Base() + QStringLiteral(".0")), QByteArray("third line\n"));
        QCOMPARE(ReadAll(Base() + QStringLiteral(".1")), QByteArray("first line\nsecond line\n"));
    }
};

TARVELL_TEST_MAIN(TestKltLog)
#include "tst_kltlog.moc"
