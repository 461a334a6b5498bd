#include "ProgramOutput.h"
#include "ReportFixture.h"

#include "PdfFileStreamCipher.h"
#include "PdfReportGenerator.h"
#include "TarvellTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <podofo.h>

#include <algorithm>

// The report's streams written straight into the file (screenshots, page contents) are
// encrypted through OpenSSL with a document key made again from the identifier's recipe;
// the file is then what the library's own encryption writes, byte for byte once
// decrypted, and a key that turns out not to be the writer's never reaches the office:
// the report is written again by the library alone.

namespace
{
// How the report is encrypted: as the program does it, by the library alone, or with a
// key made from information that changed after the writer took its identifier.
class Generator : public PdfReportGenerator
{
public:
    enum class Cipher
    {
        Made,
        None,
        FromChangedInformation,
    };
    explicit Generator(Cipher cipher)
        : cipher(cipher)
    {
    }

    std::unique_ptr<PdfFileStreamCipher> MakeFileStreamCipher(PoDoFo::PdfDocument* document,
                                                              const PoDoFo::PdfEncrypt& settings) override
    {
        ++made;
        if (cipher == Cipher::None)
            return nullptr;
        if (cipher == Cipher::FromChangedInformation)
            document->GetInfo()->SetTitle(PoDoFo::PdfString("not what the writer saw"));
        return PdfReportGenerator::MakeFileStreamCipher(document, settings);
    }

    const Cipher cipher;
    int made = 0;
};

// The JPEG streams of a PDF as the office's qpdf reads them decrypted, in object order.
QList<QByteArray> JpegStreams(const QString& pdf)
{
    int code = -1;
    const QString json = ProgramOutput(QStringLiteral("qpdf"),
                             {QStringLiteral("--decrypt"), QStringLiteral("--json=2"),
                              QStringLiteral("--json-key=qpdf"), QStringLiteral("--json-stream-data=inline"),
                              QStringLiteral("--decode-level=none"), pdf},
                             &code);
    QList<QByteArray> streams;
    if (code != 0)
        return streams;
    const QJsonArray qpdf = QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("qpdf")).toArray();
    const QJsonObject objects = qpdf.at(1).toObject();
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject stream = it.value().toObject().value(QStringLiteral("stream")).toObject();
        const QJsonObject dictionary = stream.value(QStringLiteral("dict")).toObject();
        if (dictionary.value(QStringLiteral("/Filter")).toString() == QLatin1String("/DCTDecode"))
            streams << QByteArray::fromBase64(stream.value(QStringLiteral("data")).toString().toLatin1());
    }
    return streams;
}

// The PDF decrypted and uncompressed by qpdf with a fixed identifier, the document's and
// the links' dates blanked: what stays the same from one writing to the next.
QByteArray Blanked(const QString& pdf)
{
    const QString out = pdf + QStringLiteral(".qdf");
    int code = -1;
    ProgramOutput(QStringLiteral("qpdf"), {QStringLiteral("--decrypt"), QStringLiteral("--qdf"),
                                 QStringLiteral("--object-streams=disable"), QStringLiteral("--static-id"), pdf, out},
        &code);
    QFile file(out);
    if (code != 0 || !file.open(QIODevice::ReadOnly))
        return QByteArray("qpdf failed");
    QString text = QString::fromLatin1(file.readAll());
    file.remove();
    static const QRegularExpression dates(QStringLiteral("/(CreationDate|ModDate|M) *(\\([^)]*\\)|<[0-9A-Fa-f]*>)"));
    text.replace(dates, QStringLiteral("/\\1 (blank)"));
    return text.toLatin1();
}

struct Site
{
    explicit Site(int count)
    {
        ok = f.StoreSiteMeasurements(count);
        report = f.SiteReport();
        for (IAntennaAlignmentReportData* measurement : *report->AlignmentData())
            screenshots << HostFiles::Read(f.SiteFolder().filePath(measurement->ScreenShotFilename()));
        std::sort(screenshots.begin(), screenshots.end());
    }

    // The report written by that generator, moved aside under a name of its own.
    QString Write(Generator& generator, const QString& name)
    {
        generator.Construct(&f.application);
        QString workOrderId;
        if (!generator.GenerateSiteReport(report.get(), f.SiteFolder(), workOrderId))
            return QString();
        const QString written = f.SiteFolder().filePath(name);
        QFile::remove(written);
        return QFile::rename(f.SiteFolder().filePath(QStringLiteral("S1-A-Report.pdf")), written) ? written
                                                                                                     : QString();
    }

    QStringList Errors() const
    {
        QStringList messages;
        for (const FakeLogManager::ErrorEntry& entry : f.log.errors)
            messages << entry.message;
        return messages;
    }

    ReportFixture f;
    bool ok = false;
    std::unique_ptr<AntennaAlignmentPdfReportData> report;
    QList<QByteArray> screenshots;
};

QList<QByteArray> Sorted(QList<QByteArray> list)
{
    std::sort(list.begin(), list.end());
    return list;
}
}

class TestPdfFileStreamCipher : public QObject
{
    Q_OBJECT

private slots:
    // Through OpenSSL, the report decrypts to the very bytes the library alone writes, and
    // its screenshots are the files' bytes: a key made wrong would garble both.
    void theReportIsTheLibrarysOwnByteForByte()
    {
        Site site(20);
        QVERIFY(site.ok);
        Generator openSsl(Generator::Cipher::Made);
        Generator library(Generator::Cipher::None);
        const QString fast = site.Write(openSsl, QStringLiteral("openssl.pdf"));
        const QString plain = site.Write(library, QStringLiteral("library.pdf"));
        QVERIFY(!fast.isEmpty() && !plain.isEmpty());
        QCOMPARE(openSsl.made, 1);
        QVERIFY2(site.Errors().isEmpty(), qPrintable(site.Errors().join(QLatin1Char('\n'))));

        int code = -1;
        const QString check = ProgramOutput(QStringLiteral("qpdf"), {QStringLiteral("--check"), fast}, &code);
        QVERIFY2(code == 0, qPrintable(check));
        QCOMPARE(Sorted(JpegStreams(fast)), site.screenshots);
        const QByteArray fastBytes = Blanked(fast);
        QVERIFY(fastBytes.size() > 100000);
        QVERIFY(fastBytes == Blanked(plain));
    }

    // The cipher made right after the document encrypts every stream written into the file
    // (the screenshots among them) and recognises the closed file as its own.
    void theCipherEncryptsTheFileStreams()
    {
        Site site(12);
        QVERIFY(site.ok);
        Generator generator(Generator::Cipher::Made);
        generator.Construct(&site.f.application);
        const QString pdf = site.f.SiteFolder().filePath(QStringLiteral("pages.pdf"));
        std::unique_ptr<PdfFileStreamCipher> cipher;
        std::unique_ptr<PoDoFo::PdfStreamedDocument> document(generator.CreatePdfDocument(pdf, &cipher));
        QVERIFY(document && cipher);
        const QByteArray identifier = PdfFileStreamCipher::DocumentIdentifier(document.get());
        QCOMPARE(cipher->Identifier(), identifier);
        QVector<QString> names;
        for (IAntennaAlignmentReportData* measurement : *site.report->AlignmentData())
            names << measurement->ScreenShotFilename();
        PdfReportAssets assets;
        QVERIFY(generator.CreatePdfAssets(document.get(), &assets));
        QVERIFY(generator.AddScreenshotPages(document.get(), names, &assets, site.report.get(), true));
        document->Close();
        document.reset();

        QVERIFY2(cipher->StreamsEncrypted() >= 12, qPrintable(QString::number(cipher->StreamsEncrypted())));
        QCOMPARE(PdfFileStreamCipher::WrittenIdentifier(pdf), identifier);
        QVERIFY(cipher->MatchesWrittenFile(pdf));
        QCOMPARE(Sorted(JpegStreams(pdf)), site.screenshots);
    }

    // A key made from information that changed after the writer took its identifier would
    // garble every stream: the report is written again by the library, opens, carries the
    // screenshots, and later reports no longer try.
    void aKeyThatIsNotTheWritersIsNeverKept()
    {
        Site site(12);
        QVERIFY(site.ok);
        Generator generator(Generator::Cipher::FromChangedInformation);
        const QString first = site.Write(generator, QStringLiteral("first.pdf"));
        QVERIFY(!first.isEmpty());
        QCOMPARE(generator.made, 1);
        QCOMPARE(site.Errors(),
                 QStringList{QStringLiteral("PDF report: the file streams' key was not the document's; written again")});
        int code = -1;
        const QString check = ProgramOutput(QStringLiteral("qpdf"), {QStringLiteral("--check"), first}, &code);
        QVERIFY2(code == 0, qPrintable(check));
        QCOMPARE(Sorted(JpegStreams(first)), site.screenshots);

        const QString second = site.Write(generator, QStringLiteral("second.pdf"));
        QVERIFY(!second.isEmpty());
        QCOMPARE(generator.made, 1);
        QCOMPARE(site.Errors().size(), 1);
        QCOMPARE(Sorted(JpegStreams(second)), site.screenshots);
    }
};

TARVELL_GUI_TEST_MAIN(TestPdfFileStreamCipher)
#include "tst_pdffilestreamcipher.moc"
