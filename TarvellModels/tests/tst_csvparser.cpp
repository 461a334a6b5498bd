/*
 * Tests CsvParser line splitting and encoding choice, its UTF-8 check, whole-file Parse read
 * through GetContents, and the two-pass Scan followed by ReadScannedRows, which hands rows to a
 * handler. Files are written under a TestRoot and passed to the parser as host paths. A read may
 * begin only after a Scan that succeeded, and a read compares the file with what that scan found.
 * Every failed Parse or Scan must clear what an earlier good file left, both the rows and the
 * scanned shape.
 */
#include "CsvParser.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Lets QVector<QStringList> serve as a QTest data column.
Q_DECLARE_METATYPE(QVector<QStringList>)

namespace
{
// The rows of the parser together with its validity flag.
QVector<QStringList> Rows(CsvParser& parser, bool* valid)
{
    // GetContents returns null only when given no flag, so the helper turns that case into an
    // empty vector.
    QVector<QStringList>* rows = parser.GetContents(valid);
    return rows ? *rows : QVector<QStringList>();
}

// Every row that a reading after a scan hands over, and the reading's result.
QVector<QStringList> ScannedRows(CsvParser& parser, bool* read)
{
    QVector<QStringList> rows;
    *read = parser.ReadScannedRows([&rows](const QStringList& row) {
        rows.append(row);
        return true;
    });
    return rows;
}
}

class TestCsvParser : public QObject
{
    Q_OBJECT

private:
    // All test files go through m_root, which writes them by instrument path and turns that path
    // into the host path the parser is given.
    TestRoot m_root;

    // Writes a preload file under the test's own instrument root and returns its host
    // path, as the path manager would hand it to the parser.
    QString WritePreload(const QString& name, const QByteArray& contents)
    {
        const QString instrumentPath = QStringLiteral("/opt/tarvell/backed/preload/") + name;
        // An empty QString reports a failed write, so callers check path.isEmpty().
        if (!m_root.WriteFile(instrumentPath, contents))
            return QString();
        return m_root.HostPath(instrumentPath);
    }

private slots:
    void parseLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("cells");
        // A trailing LF or CRLF is dropped, and CR or LF bytes inside the line are dropped too
        // instead of splitting it; commas split with no quote handling, spaces are kept, and a NUL
        // ends its cell, dropping bytes up to the next comma, so "ab\0cd,ef" gives ab and ef.
        QTest::newRow("plain") << QByteArray("S1,A,120.5") << QStringList{"S1", "A", "120.5"};
        QTest::newRow("line feed end") << QByteArray("a,b\n") << QStringList{"a", "b"};
        QTest::newRow("carriage return end") << QByteArray("a,b\r\n") << QStringList{"a", "b"};
        QTest::newRow("CR and LF inside a cell") << QByteArray("a\rb,c\nd") << QStringList{"ab", "cd"};
        // An empty line is one empty cell, not none; n commas give n+1 cells.
        QTest::newRow("empty line") << QByteArray("") << QStringList{""};
        QTest::newRow("bare line end") << QByteArray("\r\n") << QStringList{""};
        QTest::newRow("only commas") << QByteArray(",,") << QStringList{"", "", ""};
        QTest::newRow("trailing comma") << QByteArray("a,b,\n") << QStringList{"a", "b", ""};
        QTest::newRow("spaces kept") << QByteArray(" a , b ") << QStringList{" a ", " b "};
        QTest::newRow("quoted comma splits")
            << QByteArray("\"Tower, north\",2") << QStringList{"\"Tower", " north\"", "2"};
        QTest::newRow("NUL ends the cell")
            << QByteArray("ab\0cd,ef", 8) << QStringList{"ab", "ef"};
        QTest::newRow("NUL before a comma")
            << QByteArray("a\0,b", 4) << QStringList{"a", "b"};
        QTest::newRow("leading NUL") << QByteArray("\0x,y", 4) << QStringList{"", "y"};
        QTest::newRow("Latin-1")
            << QByteArray("Z\xfcrich,\xe9t\xe9") << QStringList{QString::fromUtf8("Zürich"), QString::fromUtf8("été")};
        QTest::newRow("UTF-8")
            << QByteArray("Z\xc3\xbcrich,\xc3\xa9t\xc3\xa9") << QStringList{QString::fromUtf8("Zürich"), QString::fromUtf8("été")};
        // One stray byte makes the whole line Latin-1, its valid-looking pairs included.
        QTest::newRow("mixed is Latin-1")
            << QByteArray("\xc3\xbc,\xfc") << QStringList{QString::fromUtf8("Ã¼"), QString::fromUtf8("ü")};
    }

    void parseLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, cells);
        bool ok = false;
        QCOMPARE(CsvParser::ParseLine(line, &ok), cells);
        QVERIFY(ok);
    }

    void parseLineWithAGivenEncoding()
    {
        bool ok = false;
        // A given encoding overrides detection: the same two bytes give two Latin-1 characters or
        // one UTF-8 character.
        QCOMPARE(CsvParser::ParseLine("\xc3\xbc", &ok, CsvParser::Encoding::Latin1), QStringList{QString::fromUtf8("Ã¼")});
        QCOMPARE(CsvParser::ParseLine("\xc3\xbc", &ok, CsvParser::Encoding::Utf8), QStringList{QString::fromUtf8("ü")});
    }

    void utf8Validity_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        // NUL is valid; rejected are stray continuation bytes, truncated and overlong sequences,
        // surrogates and code points above U+10FFFF, while the highest code point passes.
        QTest::newRow("ASCII with NUL") << QByteArray("a\0b", 3) << true;
        QTest::newRow("two, three and four bytes") << QByteArray("\xc3\xbc\xe2\x82\xac\xf0\x9f\x93\xa1") << true;
        QTest::newRow("lone continuation") << QByteArray("\x80") << false;
        QTest::newRow("Latin-1 letter") << QByteArray("\xe9t") << false;
        QTest::newRow("truncated at the end") << QByteArray("a\xe2\x82") << false;
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
        QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << false;
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("highest code point") << QByteArray("\xf4\x8f\xbf\xbf") << true;
    }

    void utf8Validity()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(CsvParser::IsValidUtf8(bytes), valid);
    }

    void parseLineWithoutFlagGivesNothing()
    {
        // Without a flag pointer ParseLine returns an empty list instead of the cells.
        QVERIFY(CsvParser::ParseLine("a,b,c", nullptr).isEmpty());
    }

    void parseFile_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QVector<QStringList>>("rows");

        QTest::newRow("two rows")
            << QByteArray("S1,A1,10\nS2,B1,20\n") << true
            << QVector<QStringList>{{"S1", "A1", "10"}, {"S2", "B1", "20"}};
        QTest::newRow("no line end at the end")
            << QByteArray("S1,A1\nS2,B1") << true << QVector<QStringList>{{"S1", "A1"}, {"S2", "B1"}};
        QTest::newRow("CRLF line ends")
            << QByteArray("S1,A1\r\nS2,B1\r\n") << true << QVector<QStringList>{{"S1", "A1"}, {"S2", "B1"}};
        QTest::newRow("empty file") << QByteArray() << true << QVector<QStringList>{};
        QTest::newRow("single column with an empty line")
            << QByteArray("S1\n\nS3\n") << true << QVector<QStringList>{{"S1"}, {""}, {"S3"}};
        // Each row must have the first row's width; at the first row that differs the file fails
        // and only the rows before it are kept, so "third line short" keeps two rows.
        QTest::newRow("third line short")
            << QByteArray("1,2,3,4,5\n6,7,8,9,10\n11,12,13,14\n15,16,17,18,19\n") << false
            << QVector<QStringList>{{"1", "2", "3", "4", "5"}, {"6", "7", "8", "9", "10"}};
        QTest::newRow("second line wide")
            << QByteArray("a,b\nc,d,e\n") << false << QVector<QStringList>{{"a", "b"}};
        // In a multi-column file an empty line is a row of width one and so fails the file,
        // whereas in a single-column file it is a valid row; a final LF followed by another LF
        // counts as such an empty line.
        QTest::newRow("empty line between rows")
            << QByteArray("a,b\n\nc,d\n") << false << QVector<QStringList>{{"a", "b"}};
        QTest::newRow("blank line at the end")
            << QByteArray("a,b\nc,d\n\n") << false << QVector<QStringList>{{"a", "b"}, {"c", "d"}};
        // "d\0" still gives cell d and ",e" adds a third cell, so the second row has width three
        // and fails the file.
        QTest::newRow("NUL bytes do not end the line")
            << QByteArray("a\0z,b\nc,d\0,e\n", 13) << false << QVector<QStringList>{{"a", "b"}};
        // Only LF ends a line; CR is dropped inside cells, so "a,b\rc,d\r" is one line a, bc, d.
        QTest::newRow("classic Mac line ends make one line")
            << QByteArray("a,b\rc,d\r") << true << QVector<QStringList>{{"a", "bc", "d"}};
        // A byte-order mark is dropped only at the very start; later it stays as a character of
        // its cell.
        QTest::newRow("byte-order mark dropped")
            << QByteArray("\xef\xbb\xbfSite,Tilt\n\xc3\xa9,1\n") << true
            << QVector<QStringList>{{"Site", "Tilt"}, {QString::fromUtf8("é"), "1"}};
        QTest::newRow("byte-order mark only at the start")
            << QByteArray("a\n\xef\xbb\xbf\n") << true << QVector<QStringList>{{"a"}, {QString::fromUtf8("\xef\xbb\xbf")}};
        // A UTF-8 header line does not make the file UTF-8 when a later line is not.
        QTest::newRow("Latin-1 file with a UTF-8 looking line")
            << QByteArray("\xc3\xa9\n\xe9\n") << true
            << QVector<QStringList>{{QString::fromUtf8("Ã©")}, {QString::fromUtf8("é")}};
        QTest::newRow("Latin-1 byte in the last line only")
            << QByteArray("\xc3\xa9,a\nb,\xe9") << true
            << QVector<QStringList>{{QString::fromUtf8("Ã©"), "a"}, {"b", QString::fromUtf8("é")}};
        QTest::newRow("UTF-8 cut short at the end")
            << QByteArray("\xc3\xa9\n\xe2\x82") << true
            << QVector<QStringList>{{QString::fromUtf8("Ã©")}, {QString::fromUtf8("â\xc2\x82")}};
        // A byte-order mark alone gives no rows; part of one is not dropped and, not being valid
        // UTF-8, makes the file Latin-1.
        QTest::newRow("byte-order mark alone") << QByteArray("\xef\xbb\xbf") << true << QVector<QStringList>{};
        QTest::newRow("part of a byte-order mark")
            << QByteArray("\xef\xbb\n") << true << QVector<QStringList>{{QString::fromUtf8("ï»")}};
        QTest::newRow("rows of one-letter cells")
            << QByteArray("a,b,c\nd,e,f\ng,h,i") << true
            << QVector<QStringList>{{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}};
    }

    void parseFile()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, result);
        QFETCH(QVector<QStringList>, rows);

        const QString path = WritePreload(QStringLiteral("sites.csv"), contents);
        QVERIFY(!path.isEmpty());
        CsvParser parser;
        QCOMPARE(parser.Parse(path), result);
        // The flag starts as the opposite of the expected value, so the comparison proves
        // GetContents writes it.
        bool valid = !result;
        QCOMPARE(Rows(parser, &valid), rows);
        QCOMPARE(valid, result);

        // Row by row the file reads the same, however its pieces cut its lines, its
        // UTF-8 sequences and its byte-order mark; a file that is no table hands no row.
        for (const int piece : {1, 2, 3, 5, CsvParser::PieceBytes}) {
            CsvParser scanner(piece);
            QCOMPARE(scanner.Scan(path), result);
            // A failed scan reports zero rows and columns; a good one reports the first row's
            // width, or zero for an empty file.
            QCOMPARE(scanner.ScannedRowCount(), result ? rows.size() : 0);
            QCOMPARE(scanner.ScannedColumnCount(), result && !rows.isEmpty() ? rows.first().size() : 0);
            // Starts opposite to the expected result, so the comparison proves ReadScannedRows
            // returned it.
            bool read = !result;
            QCOMPARE(ScannedRows(scanner, &read), result ? rows : QVector<QStringList>());
            QCOMPARE(read, result);
        }
    }

    void missingOrUnreadableFileFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << QStringLiteral("no-such-file.csv");
        QTest::newRow("a folder") << QStringLiteral("folder.csv");
        // What is no regular file of a preload list's size is not read.
        QTest::newRow("a link to a list") << QStringLiteral("link.csv");
        QTest::newRow("a link to /dev/zero") << QStringLiteral("zero.csv");
        QTest::newRow("larger than any list") << QStringLiteral("large.csv");
    }

    void missingOrUnreadableFileFails()
    {
        QFETCH(QString, name);
        // The folder is made for every row, but only the "folder.csv" row names it.
        QVERIFY(QDir().mkpath(m_root.HostPath(QStringLiteral("/opt/tarvell/backed/preload/folder.csv"))));
        const QString path = m_root.HostPath(QStringLiteral("/opt/tarvell/backed/preload/") + name);
        if (name == QLatin1String("link.csv"))
            QVERIFY(QFile::link(WritePreload(QStringLiteral("list.csv"), "a,b\n"), path));
        if (name == QLatin1String("zero.csv"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        if (name == QLatin1String("large.csv")) {
            // Sparse: its size counts, the disk is spared.
            QFile large(WritePreload(name, "a,b\n"));
            // One byte over the limit; largestListIsScanned shows exactly MaximumBytes is still
            // accepted.
            QVERIFY(large.resize(CsvParser::MaximumBytes + 1));
        }

        // Contents of an earlier good file must not survive a failed read.
        CsvParser parser;
        // A good file is parsed first, so the failed parse must clear its rows and the flag.
        QVERIFY(parser.Parse(WritePreload(QStringLiteral("good.csv"), "a,b\n")));
        QVERIFY(!parser.Parse(path));
        bool valid = true;
        QVERIFY(Rows(parser, &valid).isEmpty());
        QVERIFY(!valid);

        // Nor the shape of an earlier good file its rows.
        QVERIFY(parser.Scan(WritePreload(QStringLiteral("good.csv"), "a,b\n")));
        QVERIFY(!parser.Scan(path));
        // The failed scan must also zero the shape the good scan had found.
        QCOMPARE(parser.ScannedRowCount(), 0);
        QCOMPARE(parser.ScannedColumnCount(), 0);
        bool read = true;
        QVERIFY(ScannedRows(parser, &read).isEmpty());
        QVERIFY(!read);
    }

    void largestListIsScanned()
    {
        // Sparse: a file of exactly the largest size, its one row of NUL bytes.
        const QString path = WritePreload(QStringLiteral("largest.csv"), "a,");
        QFile file(path);
        QVERIFY(file.resize(CsvParser::MaximumBytes));
        CsvParser parser;
        QVERIFY(parser.Scan(path));
        QCOMPARE(parser.ScannedRowCount(), 1);
        QCOMPARE(parser.ScannedColumnCount(), 2);
    }

    void handlerStopsTheReading()
    {
        // Pieces of 3 bytes make the reading cross piece boundaries; a handler that stops after
        // the second row is no failure, and ReadScannedRows still returns true.
        CsvParser parser(3);
        QVERIFY(parser.Scan(WritePreload(QStringLiteral("list.csv"), "a,b\nc,d\ne,f\n")));
        QVector<QStringList> rows;
        QVERIFY(parser.ReadScannedRows([&rows](const QStringList& row) {
            rows.append(row);
            return rows.size() < 2;
        }));
        QCOMPARE(rows, (QVector<QStringList>{{"a", "b"}, {"c", "d"}}));
        // Without a scan that succeeded nothing is read.
        CsvParser unscanned;
        bool read = true;
        QVERIFY(ScannedRows(unscanned, &read).isEmpty());
        QVERIFY(!read);
    }

    // The rows are read a second time after the scan: a file that has changed since then
    // hands only the rows before the first that is not what the scan found.
    void fileChangedSinceTheScan_data()
    {
        QTest::addColumn<QByteArray>("now");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QVector<QStringList>>("rows");
        // A row of another width stops before it; fewer rows than the scan found hand what is
        // there and fail; a removed file hands nothing; rows beyond the scanned count are not read
        // and the read succeeds.
        QTest::newRow("a row of another width") << QByteArray("a,b\nc\ne,f\n") << false
                                                << QVector<QStringList>{{"a", "b"}};
        QTest::newRow("fewer rows") << QByteArray("a,b\nc,d\n") << false
                                    << QVector<QStringList>{{"a", "b"}, {"c", "d"}};
        QTest::newRow("gone") << QByteArray() << false << QVector<QStringList>{};
        QTest::newRow("rows added are not read") << QByteArray("a,b\nc,d\ne,f\ng,h\n") << true
                                                 << QVector<QStringList>{{"a", "b"}, {"c", "d"}, {"e", "f"}};
    }

    void fileChangedSinceTheScan()
    {
        QFETCH(QByteArray, now);
        QFETCH(bool, result);
        QFETCH(QVector<QStringList>, rows);
        const QString path = WritePreload(QStringLiteral("list.csv"), "a,b\nc,d\ne,f\n");
        CsvParser parser;
        QVERIFY(parser.Scan(path));
        // An empty now removes the file instead of rewriting it.
        if (now.isEmpty())
            QVERIFY(QFile::remove(path));
        else
            QVERIFY(!WritePreload(QStringLiteral("list.csv"), now).isEmpty());
        bool read = !result;
        QCOMPARE(ScannedRows(parser, &read), rows);
        QCOMPARE(read, result);
    }

    void parseStartsAfresh()
    {
        CsvParser parser;
        QVERIFY(!parser.Parse(WritePreload(QStringLiteral("bad.csv"), "a,b\nc\n")));
        // A new file of another width is judged on its own first row.
        QVERIFY(parser.Parse(WritePreload(QStringLiteral("good.csv"), "x\ny\n")));
        bool valid = false;
        // The rows and flag come from the second file alone, with nothing kept from the failed
        // one.
        QCOMPARE(Rows(parser, &valid), (QVector<QStringList>{{"x"}, {"y"}}));
        QVERIFY(valid);
    }

    void contentsNeedAFlag()
    {
        CsvParser parser;
        // Without a flag GetContents returns null; with one it returns a non-null, empty vector
        // before any parse and sets the flag to false.
        QVERIFY(!parser.GetContents(nullptr));
        bool valid = true;
        QVector<QStringList>* rows = parser.GetContents(&valid);
        QVERIFY(rows);
        QVERIFY(rows->isEmpty());
        QVERIFY(!valid);
    }

    void pathIsTakenAsGiven()
    {
        // The parser does not map paths under the instrument root: an instrument path
        // names a file that does not exist on the host, although the mapped one does.
        const QString instrumentPath = QStringLiteral("/opt/tarvell/backed/preload/mapped.csv");
        QVERIFY(m_root.WriteFile(instrumentPath, "a,b\n"));
        CsvParser parser;
        QVERIFY(!parser.Parse(instrumentPath));
        QVERIFY(parser.Parse(m_root.HostPath(instrumentPath)));
    }
};

TARVELL_TEST_MAIN(TestCsvParser)
#include "tst_csvparser.moc"
