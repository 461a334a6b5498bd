#include "PdfReportGenerator.h"

#include "AntennaAlignmentPdfReportData.h"
#include "AtomicFile.h"
#include "CRCValidator.h"
#include "IApplicationModel.h"
#include "IJobParserModel.h"
#include "ILogManager.h"
#include "IMetadataManager.h"
#include "IPathManager.h"
#include "IReportMeasurementManager.h"
#include "IReportSelector.h"
#include "MetadataOptions.h"
#include "PartitionFiles.h"
#include "PathAlignmentPdfReportData.h"
#include "PdfFileStreamCipher.h"
#include "PdfReportLayout.h"
#include "ReportFileCommit.h"
#include "ScreenshotFiles.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <podofo.h>

#include <openssl/opensslv.h>
#if OPENSSL_VERSION_MAJOR >= 3
#include <openssl/provider.h>
#endif

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <unistd.h>
#include <zlib.h>

// The report file: the document assembled from its blocks, closed, checked, given its
// checksum trailer and put in place of the previous one; and the removal of reports and
// screenshots. The frame, the tables and the screenshot pages have sources of their own.

using namespace PoDoFo;
using namespace PdfReportLayout;

namespace
{
constexpr char kLogSource[] = "pdfreportgenerator";
const QString kPdfSuffix = QStringLiteral(".pdf");
const QString kUnknown = QStringLiteral("UNKOWN");

// PoDoFo runs RC4 and MD5 for the report's encryption through OpenSSL, which from version
// 3 on offers RC4 only in its "legacy" provider, and loads no provider itself: without
// them every encrypted report fails. Loading "legacy" turns off the implicit "default"
// provider, so both are loaded, once for the process.
bool LoadCipherProviders()
{
    static std::once_flag once;
    static bool loaded = true;
    std::call_once(once, [] {
        PdfError::EnableLogging(false);
#if OPENSSL_VERSION_MAJOR >= 3
        loaded = OSSL_PROVIDER_load(nullptr, "legacy") != nullptr;
        loaded = OSSL_PROVIDER_load(nullptr, "default") != nullptr && loaded;
        if (!loaded)
            qCritical("OpenSSL's legacy or default provider could not be loaded: PDF reports cannot be encrypted");
#endif
    });
    return loaded;
}

bool WriteAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= size_t(written);
    }
    return true;
}

// Whether a closed PDF reached the disk whole: its cross-reference offset, at the very
// end, points at the table it names. A write lost to a full disk, in the middle or at the
// end, breaks one or the other.
bool IsCompletePdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 32)
        return false;
    const qint64 size = file.size();
    if (!file.seek(qMax<qint64>(0, size - 64)))
        return false;
    const QByteArray tail = file.read(64);
    static const QRegularExpression end(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch match = end.match(QString::fromLatin1(tail));
    if (!match.hasMatch())
        return false;
    bool ok = false;
    const qint64 offset = match.captured(1).toLongLong(&ok);
    if (!ok || offset <= 0 || offset >= size || !file.seek(offset))
        return false;
    return file.read(4) == "xref";
}
}

PdfReportGenerator::PdfReportGenerator()
    : crcValidator(std::make_unique<CRCValidator>(0x04C11DB7u))
{
    LoadCipherProviders();
}

PdfReportGenerator::~PdfReportGenerator() = default;

void PdfReportGenerator::LogError(const QString& message, int line)
{
    ILogManager* log = applicationModel ? applicationModel->GetLogManager() : nullptr;
    if (log)
        log->LogError(message, kLogSource, line);
    else
        qWarning().noquote() << message;
}

const char* const PdfReportGenerator::BuiltInTitleImage = ":/pdf/TitleImageSplash.jpg";
const char* const PdfReportGenerator::BuiltInLogoImage = ":/pdf/LogoImageSplashCorvane.jpg";

void PdfReportGenerator::Construct(IApplicationModel* model)
{
    if (!model)
        return;
    applicationModel = model;
    IPathManager* paths = model->GetPathManager();
    if (!paths)
        return;
    const QDir resources = paths->GetDirectory(3);
    titleImagePath = resources.filePath(QStringLiteral("TitleImage2.png"));
    logoImagePath = resources.filePath(QStringLiteral("LogoImageCorvane.png"));
    // Not while the partition is exported: the next start puts them there, and a report
    // draws the built-in pictures where they are missing.
    if (!paths->IsStorageAvailable())
        return;
    PutResourceImage(titleImagePath, QLatin1String(BuiltInTitleImage));
    PutResourceImage(logoImagePath, QLatin1String(BuiltInLogoImage));
}

void PdfReportGenerator::PutResourceImage(const QString& path, const QString& builtIn)
{
    // A picture the technician put there stays; anything else at its name (a link, a
    // folder) is no picture to take: it goes out of the way and the program's own takes
    // its place, written whole rather than through whatever stood there.
    if (PartitionFiles::IsRegularFile(path))
        return;
    PartitionFiles::MakeFolder(PartitionRoot(), QFileInfo(path).absolutePath(), PartitionFiles::FileInTheWay::MoveAside);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (QImage(builtIn).save(&buffer, "PNG"))
        PartitionFiles::Write(PartitionRoot(), path, bytes);
}

void PdfReportGenerator::Shutdown()
{
    applicationModel = nullptr;
}

PdfStreamedDocument* PdfReportGenerator::CreatePdfDocument(const QString& path,
                                                           std::unique_ptr<PdfFileStreamCipher>* cipher)
{
    if (!LoadCipherProviders())
        LogError(QStringLiteral("OpenSSL providers for RC4 are not loaded; encryption will fail"), __LINE__);
    try {
        // The writer keeps a copy of the security settings.
        std::unique_ptr<PdfEncrypt> encrypt(PdfEncrypt::CreatePdfEncrypt(
            std::string(), std::string(), PdfEncrypt::ePdfPermissions_Print | PdfEncrypt::ePdfPermissions_Copy,
            PdfEncrypt::ePdfEncryptAlgorithm_RC4V1, PdfEncrypt::ePdfKeyLength_40));
        std::unique_ptr<PdfStreamedDocument> document(new PdfStreamedDocument(
            QFile::encodeName(path).constData(), ePdfVersion_1_3, encrypt.get(), ePdfWriteMode_Compact));
        // At once: the key is made again from the information as the writer found it.
        if (cipher)
            *cipher = MakeFileStreamCipher(document.get(), *encrypt);
        return document.release();
    } catch (const PdfError&) {
        LogError(QStringLiteral("Received error while creating pdf document"), __LINE__);
    }
    return nullptr;
}

std::unique_ptr<PdfFileStreamCipher> PdfReportGenerator::MakeFileStreamCipher(PdfDocument* document,
                                                                              const PdfEncrypt& settings)
{
    return PdfFileStreamCipher::ForNewDocument(document, settings);
}

bool PdfReportGenerator::SetDocumentInfo(PdfStreamedDocument* document, const PdfString& title)
{
    if (!document)
        return false;
    try {
        PdfInfo* info = document->GetInfo();
        info->SetCreator(Utf8Text(QStringLiteral("Bellmoor Tarvell")));
        info->SetAuthor(Utf8Text(QStringLiteral("Bellmoor Inc.")));
        info->SetTitle(title);
        info->SetSubject(Utf8Text(QStringLiteral("Bellmoor Antenna Alignment Report")));
        info->SetKeywords(Utf8Text(QStringLiteral("Bellmoor, Antenna, Alignment, Report")));
        info->SetProducer(Utf8Text(QStringLiteral("Bellmoor Inc.")));
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
        return false;
    }
    return true;
}

bool PdfReportGenerator::AppendChecksum(const QString& path)
{
    if (!crcValidator) {
        LogError(QStringLiteral("Error, CRC validator is currently null"), __LINE__);
        return true;
    }
    if (!QFileInfo::exists(path)) {
        LogError(QStringLiteral("Error: tried to append checksum to non-existent file: ") + path, __LINE__);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LogError(QStringLiteral("Error: failed to open file ") + path, __LINE__);
        return false;
    }
    // zlib's CRC-32 is the validator's, computed many bytes at a time; in large blocks, so
    // that a report with many screenshots is never held in memory whole.
    uLong crc = crc32(0L, Z_NULL, 0);
    std::vector<char> chunk(1024 * 1024);
    for (;;) {
        const qint64 read = file.read(chunk.data(), qint64(chunk.size()));
        if (read < 0) {
            LogError(QStringLiteral("Error: failed to read file ") + path, __LINE__);
            return false;
        }
        if (read == 0)
            break;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), uInt(read));
    }
    file.close();

    const char trailer[9] = {char(0xD2), char(0xE6), char(0xC9), char(0xE4), char(crc >> 24), char(crc >> 16),
                             char(crc >> 8), char(crc), '*'};
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        LogError(QStringLiteral("Error: failed to open file ") + path, __LINE__);
        return false;
    }
    const bool written = WriteAll(fd, trailer, sizeof trailer);
    if (::close(fd) != 0 || !written) {
        LogError(QStringLiteral("Error: failed to write the checksum of ") + path, __LINE__);
        return false;
    }
    return true;
}

bool PdfReportGenerator::RemoveFileIfPresent(const QString& path)
{
    return PartitionFiles::Clear(PartitionRoot(), path);
}

QString PdfReportGenerator::PartitionRoot() const
{
    return PartitionFiles::Root(applicationModel ? applicationModel->GetPathManager() : nullptr);
}

bool PdfReportGenerator::GenerateSiteReport(AntennaAlignmentPdfReportData* data, const QDir& folder,
                                            QString& workOrderId)
{
    if (!data)
        return false;
    return GenerateReport(data, folder, workOrderId, true);
}

bool PdfReportGenerator::GeneratePathReport(PathAlignmentPdfReportData* data, const QDir& folder,
                                            QString& workOrderId)
{
    if (!data) {
        LogError(QStringLiteral("PdfData is null"), __LINE__);
        return false;
    }
    return GenerateReport(data, folder, workOrderId, false);
}

PdfReportGenerator::Written PdfReportGenerator::WriteReport(IPdfReportData* data, const QString& pdfPath,
                                                            QString& workOrderId, bool siteReport,
                                                            bool throughOpenSsl)
{
    // Outlives the document, whose file streams keep its encryption.
    std::unique_ptr<PdfFileStreamCipher> cipher;
    try {
        std::unique_ptr<PdfStreamedDocument> document(
            CreatePdfDocument(pdfPath, throughOpenSsl ? &cipher : nullptr));
        if (!document)
            return Written::Failed;
        PdfReportAssets assets;
        if (!CreatePdfAssets(document.get(), &assets))
            return Written::Failed;
        // Each screenshot is looked for once, however many blocks name it.
        ScreenshotFiles::Scope screenshots;
        const std::unique_ptr<PdfXObject> footer(CreateDeviceFooter(document.get(), &assets, siteReport));

        const QString identifier = data->Name();
        const AlignmentInformationType type = siteReport ? AlignmentInformationType::Site
                                                         : AlignmentInformationType::Path;
        IJobParserModel* jobs = applicationModel ? applicationModel->GetJobParserModel() : nullptr;
        bool jobFound = false;
        QJsonObject job;
        if (jobs) {
            job = jobs->GetJobCdm(workOrderId, &jobFound);
            if (!jobFound) {
                job = jobs->GetJobCdmForSiteOrPath(identifier, type, &jobFound);
                if (jobFound)
                    workOrderId = JobText(job.value(QStringLiteral("workflow")).toObject(), "workOrderId");
            }
        }

        const QString headingText = siteReport ? QStringLiteral("Antenna Alignment Report: ")
                                               : QStringLiteral("Microwave Alignment Report: ");
        const PdfString heading = WinAnsiText(headingText);
        const PdfString name = WinAnsiText(identifier);
        QVector<QString> imageNames;
        if (siteReport) {
            auto* site = static_cast<AntennaAlignmentPdfReportData*>(data);
            if (!AddSiteMeasurementPages(document.get(), site, heading, name, &assets))
                return Written::Failed;
            for (IAntennaAlignmentReportData* measurement : *site->AlignmentData())
                imageNames.append(measurement->ScreenShotFilename());
            if (!AddScreenshotPages(document.get(), imageNames, &assets, data, true))
                return Written::Failed;
            if (!AddSiteNotesAppendix(document.get(), site, heading, name, &assets))
                return Written::Failed;
        } else {
            auto* path = static_cast<PathAlignmentPdfReportData*>(data);
            if (!AddPathMeasurementPages(document.get(), path, heading, name, &assets))
                return Written::Failed;
            for (IPathAlignmentReportData* measurement : *path->PathData())
                imageNames.append(measurement->ScreenShotFilename());
            if (!AddScreenshotPages(document.get(), imageNames, &assets, data, false))
                return Written::Failed;
            if (!AddPathNotesAppendix(document.get(), path, heading, name, &assets))
                return Written::Failed;
        }
        if (jobFound && !AddJobInformationPage(document.get(), job, heading, name, &assets, siteReport))
            return Written::Failed;
        if (!SetDocumentInfo(document.get(), Utf8Text(headingText + identifier)))
            return Written::Failed;
        document->Close();
        document.reset();
    } catch (const PdfError&) {
        LogError(QLatin1String(kPdfOperationError), __LINE__);
        return Written::Failed;
    } catch (const std::exception& error) {
        LogError(QStringLiteral("PDF report failed: ") + QString::fromLocal8Bit(error.what()), __LINE__);
        return Written::Failed;
    } catch (...) {
        LogError(QStringLiteral("PDF report failed"), __LINE__);
        return Written::Failed;
    }
    // A whole file whose trailer names another identifier than the key's cannot be opened
    // (one cut short is refused by the caller anyway).
    if (cipher && !cipher->MatchesWrittenFile(pdfPath) && IsCompletePdf(pdfPath))
        return Written::WrongKey;
    return Written::Whole;
}

bool PdfReportGenerator::GenerateReport(IPdfReportData* data, const QDir& folder, QString& workOrderId,
                                        bool siteReport)
{
    // The new report is written beside the old one and replaces it only once it is whole,
    // with its trailer: until then the office keeps the last good report.
    AtomicFile target(folder.filePath(data->FileName(kPdfSuffix)), PartitionRoot());
    Written written = WriteReport(data, target.TemporaryPath(), workOrderId, siteReport, fileStreamsThroughOpenSsl);
    if (written == Written::WrongKey) {
        // A file that could not be opened is never kept: written again, and every later
        // report too, by the library's own encryption.
        LogError(QStringLiteral("PDF report: the file streams' key was not the document's; written again"), __LINE__);
        fileStreamsThroughOpenSsl = false;
        written = WriteReport(data, target.TemporaryPath(), workOrderId, siteReport, false);
    }
    if (written != Written::Whole)
        return false;

    if (!IsCompletePdf(target.TemporaryPath())) {
        LogError(QStringLiteral("PDF report incomplete on disk, previous report kept: ") + target.TargetPath(),
                 __LINE__);
        return false;
    }
    if (!AppendChecksum(target.TemporaryPath()))
        return false;
    // The old side file goes before the new report takes its place, the new one is written
    // after: never a new report described by the old side file.
    IMetadataManager* metadata = applicationModel ? applicationModel->GetMetadataManager() : nullptr;
    if (!ReportFileCommit::Commit(target, metadata, ReportFileCommit::Kind::Pdf)) {
        LogError(QStringLiteral("PDF report could not replace the previous one: ") + target.TargetPath(), __LINE__);
        return false;
    }
    MetadataOptions options(target.TargetPath(), workOrderId, kUnknown, kUnknown, nullptr);
    return ReportFileCommit::WriteSideFile(metadata, &options, ReportFileCommit::Kind::Pdf);
}

bool PdfReportGenerator::DeleteSelectedPdfReport()
{
    IReportMeasurementManager* browser =
        applicationModel ? applicationModel->GetReportMeasurementManager() : nullptr;
    IReportSelector* selector = browser ? browser->GetReportSelector() : nullptr;
    IPathManager* paths = applicationModel ? applicationModel->GetPathManager() : nullptr;
    if (!selector || !paths)
        return false;
    QString name;
    switch (selector->SelectedReportMode()) {
    case ReportMode::Site:
        name = selector->SelectedSiteID() + QStringLiteral("-A-Report") + kPdfSuffix;
        break;
    case ReportMode::Path:
        name = selector->SelectedPathID() + QStringLiteral("-M-Report") + kPdfSuffix;
        break;
    default:
        return false;
    }
    return RemoveFileIfPresent(paths->GetReportDirectory(selector).filePath(name));
}

namespace
{
template <typename Measurement>
bool DeleteScreenshots(IApplicationModel* model, IPdfReportData* data, const QVector<Measurement*>* measurements,
                       const std::function<void(const QString&)>& logError)
{
    IPathManager* paths = model ? model->GetPathManager() : nullptr;
    if (!measurements || !paths)
        return false;
    const QDir folder = paths->GetReportDirectory(data);
    const QString root = PartitionFiles::Root(paths);
    for (Measurement* measurement : *measurements) {
        // Only a name of one part is the screenshot's: an empty one would name the report
        // folder itself.
        const QString name = measurement->ScreenShotFilename();
        if (!PartitionFiles::IsSinglePart(name) ||
            PartitionFiles::KindOf(folder.filePath(name)) == PartitionFiles::Kind::Missing ||
            !PartitionFiles::Clear(root, folder.filePath(name)))
            logError(QStringLiteral("Error Attempting to delete ") + name
                     + QStringLiteral(", permission denied or does not exist"));
    }
    return true;
}
}

bool PdfReportGenerator::DeleteSiteScreenshots(AntennaAlignmentPdfReportData* data)
{
    if (!data)
        return false;
    return DeleteScreenshots(applicationModel, data, data->AlignmentData(),
                             [this](const QString& message) { LogError(message, __LINE__); });
}

bool PdfReportGenerator::DeletePathScreenshots(PathAlignmentPdfReportData* data)
{
    if (!data)
        return false;
    return DeleteScreenshots(applicationModel, data, data->PathData(),
                             [this](const QString& message) { LogError(message, __LINE__); });
}

namespace
{
// A measurement stored before screenshots were JPEG files has its image under the older
// name: KTX017.JPG was TVA017.PNG. Empty for a name that has no older form.
QString OlderScreenshotName(const QString& imageName)
{
    static const QRegularExpression current(QStringLiteral("^KTX(\\d+)\\.JPG$"));
    const QRegularExpressionMatch match = current.match(imageName);
    if (!match.hasMatch())
        return QString();
    return QStringLiteral("TVA") + match.captured(1) + QStringLiteral(".PNG");
}

// The names a measurement's screenshot may stand under: its own, and for a current name
// the older one.
QStringList ScreenshotNames(const QString& imageName)
{
    QStringList names;
    if (imageName.isEmpty())
        return names;
    names << imageName;
    const QString older = OlderScreenshotName(imageName);
    if (!older.isEmpty())
        names << older;
    return names;
}
}

bool PdfReportGenerator::DeleteScreenshotFile(const QString& imageName, const QDir& folder)
{
    // Both names go: a measurement whose image stands under both would otherwise keep
    // the one left for good. A folder that a USB host made at either goes out of the way.
    bool gone = !imageName.isEmpty();
    for (const QString& name : ScreenshotNames(imageName))
        gone = PartitionFiles::IsSinglePart(name) && PartitionFiles::Clear(PartitionRoot(), folder.filePath(name)) &&
               gone;
    return gone;
}

bool PdfReportGenerator::ScreenshotFileRemains(const QString& imageName, const QDir& folder) const
{
    // A folder outside the partition, or a link in its place, holds nothing of it.
    if (!PartitionFiles::IsConfinedFolder(PartitionRoot(), folder.absolutePath()))
        return false;
    const QStringList names = ScreenshotNames(imageName);
    return std::any_of(names.cbegin(), names.cend(), [&folder](const QString& name) {
        return PartitionFiles::KindOf(folder.filePath(name)) != PartitionFiles::Kind::Missing;
    });
}

bool PdfReportGenerator::DeleteSitePdfReport(AntennaAlignmentPdfReportData* data, const QDir& folder)
{
    if (!data)
        return false;
    return RemoveFileIfPresent(folder.filePath(data->FileName(kPdfSuffix)));
}

bool PdfReportGenerator::DeletePathPdfReport(PathAlignmentPdfReportData* data, const QDir& folder)
{
    if (!data)
        return false;
    return RemoveFileIfPresent(folder.filePath(data->FileName(kPdfSuffix)));
}
