#include "PdfReportGenerator.h"

#include "IApplicationModel.h"
#include "IPathManager.h"
#include "PartitionFiles.h"
#include "PdfReportLayout.h"
#include "ScreenshotFiles.h"

#include <QFileInfo>

#include <podofo.h>

#include <memory>
#include <utility>
#include <vector>

// The screenshot pages of a report: nine to a page, in table order.

using namespace PoDoFo;
using namespace PdfReportLayout;

std::unique_ptr<PdfImage> PdfReportGenerator::LoadPicture(PdfDocument* document, const QString& path,
                                                          QString* whyNot)
{
    // The PDF library's own rule for a file is the decoder by the name's suffix: it embeds
    // a JPEG's bytes as they are and decodes a PNG whole.
    QByteArray bytes;
    QByteArray format;
    const PartitionFiles::PictureResult read = PartitionFiles::LoadPicture(path, &bytes, &format);
    if (read != PartitionFiles::PictureResult::Read) {
        if (whyNot)
            *whyNot = PartitionFiles::Describe(read);
        return nullptr;
    }
    auto image = std::make_unique<PdfImage>(document);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (format == "jpeg")
        image->LoadFromJpegData(data, pdf_long(bytes.size()));
    else
        image->LoadFromPngData(data, pdf_long(bytes.size()));
    return image;
}

bool PdfReportGenerator::AddScreenshotPages(PdfDocument* document, const QVector<QString>& imageNames,
                                            PdfReportAssets* assets, IPdfReportData* data, bool siteReport)
{
    if (imageNames.isEmpty())
        return true;
    IPathManager* paths = applicationModel ? applicationModel->GetPathManager() : nullptr;
    if (!document || !assets || !data || !paths)
        return false;
    int next = 0;
    while (next < imageNames.size()) {
        const QDir folder = paths->GetReportDirectory(data);
        // The page's screenshots go into the file before its drawing begins: an image
        // made while a page is open is held in memory until the report is closed, so a
        // report of a thousand measurements would hold every one of them.
        std::vector<std::pair<int, std::unique_ptr<PdfImage>>> images;
        try {
            for (int slot = 0; slot < 9 && next < imageNames.size(); ++slot, ++next) {
                const QString& imageName = imageNames.at(next);
                // What is no regular file (a link, a folder) counts as missing.
                if (QFileInfo(imageName).suffix().isEmpty() || !ScreenshotFiles::IsFile(folder.path(), imageName))
                    continue;
                // One damaged or oversized screenshot must not cost the whole report, nor
                // every later save of the site: its slot stays empty, like a missing one.
                QString whyNot;
                std::unique_ptr<PdfImage> image = LoadPicture(document, folder.filePath(imageName), &whyNot);
                if (!image) {
                    LogError(QStringLiteral("Screenshot %1 %2, left out of the report").arg(imageName, whyNot),
                             __LINE__);
                    continue;
                }
                images.emplace_back(slot, std::move(image));
            }
        } catch (const PdfError&) {
            LogError(QLatin1String(kPdfOperationError), __LINE__);
            return false;
        }

        PdfPainter* rawPainter = nullptr;
        PdfRect area;
        PdfPage* page = StartPage(document, &rawPainter, &area);
        std::unique_ptr<PdfPainter> painter(rawPainter);
        if (!page)
            return false;
        // Three screenshots of 690 x 480 side by side, each in its third of the page.
        const double width = area.GetWidth();
        const double height = area.GetHeight();
        double scale = qMax((width - 20.0) * 0.85 / 2070.0, (height - 20.0) * 0.85 / 2070.0);
        if (690.0 * scale > width / 3.0)
            scale = scale * (width / 3.0) / (690.0 * scale);
        try {
            for (const auto& [slot, image] : images) {
                const int row = slot / 3 + 1;
                const int column = slot % 3;
                const double x = column * width / 3.0 + (width / 3.0 - 690.0 * scale) / 2.0;
                const double y = area.GetBottom() + height - 5.0 - row * (5.0 + 480.0 * scale);
                painter->DrawImage(x, y, image.get(), scale, scale);
            }
        } catch (const PdfError&) {
            LogError(QLatin1String(kPdfOperationError), __LINE__);
            return false;
        }
        if (!DrawDeviceFooter(document, painter.get(), &area, assets, siteReport))
            return false;
        try {
            painter->FinishPage();
        } catch (const PdfError&) {
            LogError(QLatin1String(kPdfOperationError), __LINE__);
            return false;
        }
    }
    return true;
}
