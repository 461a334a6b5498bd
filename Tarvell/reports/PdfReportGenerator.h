#pragma once

#include "IApplicationSubModel.h"
#include "IPdfReportGenerator.h"
#include "PdfReportAssets.h"

#include <QJsonObject>
#include <QString>
#include <QVector>

#include <memory>

class CRCValidator;
class IPdfReportData;
class PdfFileStreamCipher;
class ReportPdfFooterTableModel;

namespace PoDoFo
{
class PdfDocument;
class PdfEncrypt;
class PdfImage;
class PdfPage;
class PdfPainter;
class PdfRect;
class PdfStreamedDocument;
class PdfString;
class PdfXObject;
}

// The encrypted PDF report of one site (antenna alignment, "<site>-A-Report.pdf") or one
// microwave path ("<path>-M-Report.pdf"), rebuilt whole from every stored measurement at
// each save: the measurement table pages (the first with the title block), the screenshot
// pages, the notes appendix and, for a report of a work order, the job information page;
// every page ends with the band that records the instrument and its settings. The PDF
// opens without a password (printing and copying allowed, nothing else) and is followed by
// a 9-byte checksum trailer that the office verifies: D2 E6 C9 E4, the CRC-32 of the PDF
// most significant byte first, "*".
//
// The report is written beside its final name and renamed over it only once it is whole,
// trailer included: a failure, a full disk or a crash leaves the previous report and its
// metadata side file as they were.
//
// The page is A4 landscape, 842 x 595 points; the free area is the part of the current
// page not yet drawn on, from its bottom (always 0, the width always the page's) up to
// bottom + height. Blocks draw downward from its top and lower its height.
class PdfReportGenerator : public IPdfReportGenerator, public IApplicationSubModel
{
public:
    PdfReportGenerator();
    PdfReportGenerator(const PdfReportGenerator&) = delete;
    PdfReportGenerator& operator=(const PdfReportGenerator&) = delete;

    bool GenerateSiteReport(AntennaAlignmentPdfReportData* data, const QDir& folder, QString& workOrderId) override;
    bool GeneratePathReport(PathAlignmentPdfReportData* data, const QDir& folder, QString& workOrderId) override;

    virtual ~PdfReportGenerator();

    // Keeps the application model and writes the default title image and logo into the
    // report-resources folder where they are missing, so that a technician's own images
    // there are used as they are.
    void Construct(IApplicationModel* applicationModel) override;
    // Forgets the application model.
    void Shutdown() override;

    // The document frame, shared by every block of a report.
    // A new encrypted PDF 1.3 document streamed to the path (the caller owns it); null when
    // it cannot be created. With a cipher holder, the streams written straight into the
    // file are encrypted through OpenSSL by the cipher stored there (null when none can be
    // made): the caller keeps it until the document is gone, and the closed file is right
    // only when the cipher matches it.
    PoDoFo::PdfStreamedDocument* CreatePdfDocument(const QString& path,
                                                   std::unique_ptr<PdfFileStreamCipher>* cipher = nullptr);
    bool CreatePdfAssets(PoDoFo::PdfDocument* document, PdfReportAssets* assets);
    // A new A4 landscape page with a new painter on it (stored through painter; the block
    // finishes the page on it and deletes it); the free area becomes the whole page.
    PoDoFo::PdfPage* StartPage(PoDoFo::PdfDocument* document, PoDoFo::PdfPainter** painter, PoDoFo::PdfRect* area);
    bool DrawReportTitle(PoDoFo::PdfDocument* document, PoDoFo::PdfPainter* painter, const PoDoFo::PdfString& heading,
                         const PoDoFo::PdfString& name, PoDoFo::PdfRect* area, PdfReportAssets* assets);
    bool DrawSectionTitle(PoDoFo::PdfDocument* document, PoDoFo::PdfPainter* painter, const PoDoFo::PdfString& title,
                          PoDoFo::PdfRect* area, PdfReportAssets* assets);
    bool DrawTargetMeasuredBand(PoDoFo::PdfDocument* document, PoDoFo::PdfPainter* painter, PoDoFo::PdfRect* area,
                                double x, double y, double targetWidth, double measuredWidth,
                                PdfReportAssets* assets);
    // The band at the bottom of the page (y = 10 to 55), whatever the free area says.
    bool DrawDeviceFooter(PoDoFo::PdfDocument* document, PoDoFo::PdfPainter* painter, const PoDoFo::PdfRect* area,
                          PdfReportAssets* assets, bool siteReport);
    // Nine screenshots to a page in a 3 x 3 grid, in table order; a missing or unreadable
    // screenshot leaves its slot empty.
    bool AddScreenshotPages(PoDoFo::PdfDocument* document, const QVector<QString>& imageNames,
                            PdfReportAssets* assets, IPdfReportData* data, bool siteReport);
    bool AddJobInformationPage(PoDoFo::PdfDocument* document, QJsonObject job, const PoDoFo::PdfString& heading,
                               const PoDoFo::PdfString& name, PdfReportAssets* assets, bool siteReport);
    bool SetDocumentInfo(PoDoFo::PdfStreamedDocument* document, const PoDoFo::PdfString& title);
    // Appends the checksum trailer to a closed PDF; every write is checked.
    bool AppendChecksum(const QString& path);
    // True when no file was there, else whether it was removed: the entry itself, inside a
    // report folder of the data partition, a folder a USB host made there cleared out of
    // the way (PartitionFiles::Clear).
    bool RemoveFileIfPresent(const QString& path);

    // Removal of reports and screenshots, for the report deletions.
    // The PDF of the report chosen in the report selector; true when it is gone.
    bool DeleteSelectedPdfReport();
    // Every screenshot of the report; false only without a holder or measurement list.
    bool DeleteSiteScreenshots(AntennaAlignmentPdfReportData* data);
    bool DeletePathScreenshots(PathAlignmentPdfReportData* data);
    // The screenshot and the older PNG of the same measurement; true when neither stands.
    bool DeleteScreenshotFile(const QString& imageName, const QDir& folder);
    // Whether the screenshot, or the older PNG of the same measurement, is still in the
    // folder: the names DeleteScreenshotFile removes.
    bool ScreenshotFileRemains(const QString& imageName, const QDir& folder) const;
    // True when the report's PDF is absent afterwards.
    bool DeleteSitePdfReport(AntennaAlignmentPdfReportData* data, const QDir& folder);
    bool DeletePathPdfReport(PathAlignmentPdfReportData* data, const QDir& folder);

    // Fills the footer's labels and values from the current settings, with the page
    // number of the page being finished.
    void FillDeviceFooter(ReportPdfFooterTableModel* model, bool siteReport, int pageNumber);
    // The footer of every page of a report but for its page number, drawn once as a form
    // that each page places (the caller owns it; the assets name it). Made before the
    // first page is opened; null, and every page draws its whole footer, when it cannot
    // be made.
    PoDoFo::PdfXObject* CreateDeviceFooter(PoDoFo::PdfDocument* document, PdfReportAssets* assets, bool siteReport);
    // The colour level of the calibration due date today.
    int CurrentCalibrationDueLevel();
    // The colour level of the calibration due date: 0 none (also when unknown), 1 due
    // within 60 days, 2 due today or overdue.
    static int CalibrationDueLevel(int daysUntilDue, bool valid);
    // "(GMT-05:00)" out of "(GMT-05:00) Bogota, Lima, Quito, Miami"; empty without one.
    static QString ExtractGmtOffset(const QString& timeZoneName);
    // A text for the report's WinAnsi fonts: Windows-1252 bytes, "?" for what it cannot hold.
    static PoDoFo::PdfString WinAnsiText(const QString& text);
    // A UTF-8 text (headers, coordinates).
    static PoDoFo::PdfString Utf8Text(const QString& text);
    // The map service address that shows a position.
    static QString MapAddress(double latitude, double longitude);
    // A picture of the data partition (a screenshot, the title or logo picture) as an
    // image of the document: taken by the partition's rule for a picture handed on
    // (PartitionFiles::LoadPicture: within its bounds in bytes and declared pixels, of the
    // kind its name's suffix names, a PNG decodable), and those very bytes embedded. Null,
    // with *whyNot saying why for the log ("is larger than 8 MiB"), when it is left out;
    // no image object is made then. A PoDoFo error goes to the caller.
    static std::unique_ptr<PoDoFo::PdfImage> LoadPicture(PoDoFo::PdfDocument* document, const QString& path,
                                                         QString* whyNot);

protected:
    // The file streams' cipher of a document just created with these security settings.
    virtual std::unique_ptr<PdfFileStreamCipher> MakeFileStreamCipher(PoDoFo::PdfDocument* document,
                                                                      const PoDoFo::PdfEncrypt& settings);

private:
    enum class Written
    {
        Failed,
        Whole,
        // Closed, but its file streams were encrypted with a key the file does not name.
        WrongKey,
    };
    bool GenerateReport(IPdfReportData* data, const QDir& folder, QString& workOrderId, bool siteReport);
    Written WriteReport(IPdfReportData* data, const QString& pdfPath, QString& workOrderId, bool siteReport,
                        bool throughOpenSsl);
    bool AddSiteMeasurementPages(PoDoFo::PdfDocument* document, AntennaAlignmentPdfReportData* data,
                                 const PoDoFo::PdfString& heading, const PoDoFo::PdfString& name,
                                 PdfReportAssets* assets);
    bool AddPathMeasurementPages(PoDoFo::PdfDocument* document, PathAlignmentPdfReportData* data,
                                 const PoDoFo::PdfString& heading, const PoDoFo::PdfString& name,
                                 PdfReportAssets* assets);
    bool AddSiteNotesAppendix(PoDoFo::PdfDocument* document, AntennaAlignmentPdfReportData* data,
                              const PoDoFo::PdfString& heading, const PoDoFo::PdfString& name,
                              PdfReportAssets* assets);
    bool AddPathNotesAppendix(PoDoFo::PdfDocument* document, PathAlignmentPdfReportData* data,
                              const PoDoFo::PdfString& heading, const PoDoFo::PdfString& name,
                              PdfReportAssets* assets);
    void LogError(const QString& message, int line);
    // The root of the data partition, inside which alone files are removed.
    QString PartitionRoot() const;
    // The report resource at the path, as a regular file: the built-in picture is written
    // there when none is.
    void PutResourceImage(const QString& path, const QString& builtIn);
    static void FillFooterPageCells(ReportPdfFooterTableModel* model, int pageNumber);

    // The title and logo pictures on the partition, which a technician may replace, and
    // the program's own, which stand in for them.
    QString titleImagePath;
    QString logoImagePath;
    static const char* const BuiltInTitleImage;
    static const char* const BuiltInLogoImage;
    IApplicationModel* applicationModel = nullptr;
    std::unique_ptr<CRCValidator> crcValidator;
    // Whether file streams are encrypted through OpenSSL: until a report shows that the
    // document key made again is not the writer's (a library whose identifier differs).
    bool fileStreamsThroughOpenSsl = true;
};
