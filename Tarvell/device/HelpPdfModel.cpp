/*
 * Loads the PDF manual once and renders the current page on request; navigation keeps the page
 * index between 0 and the last page. Without a document the last page is -1, so every move is
 * refused.
 */
#include "HelpPdfModel.h"

#include "DevicePath.h"

#include <poppler-qt5.h>

namespace
{
const char* const kManualFile = "/etc/Tarvell/tarvell_manual.pdf";

// The manual's pages are US letter; the requested size in pixels sets the resolution.
constexpr double kPageWidthInches = 8.5;
constexpr int kPageHeightInches = 11;
}

HelpPdfModel::HelpPdfModel()
    : m_document(Poppler::Document::load(DevicePath::Map(QString::fromLatin1(kManualFile)), QByteArray(),
                                         QByteArray()))
{
    if (m_document)
        m_lastPage = m_document->numPages() - 1;
}

HelpPdfModel::~HelpPdfModel() = default;

QImage HelpPdfModel::RenderCurrentPage(int width, int height)
{
    if (width <= 0 || height <= 0 || !m_document)
        return QImage();
    // Poppler hands back a page owned by the caller; the unique_ptr frees it after rendering.
    const std::unique_ptr<Poppler::Page> page(m_document->page(m_currentPage));
    if (!page)
        return QImage();
    // The vertical resolution is a whole number of dots per inch.
    const double xResolution = width / kPageWidthInches;
    // Width 850 gives 100 dpi across, and height 1105 also gives 100 dpi, because 1105 / 11
    // truncates, so the two resolutions can differ slightly.
    const double yResolution = static_cast<double>(height / kPageHeightInches);
    return page->renderToImage(xResolution, yResolution);
}

int HelpPdfModel::CurrentPage()
{
    return m_currentPage;
}

int HelpPdfModel::LastPage()
{
    return m_lastPage;
}

void HelpPdfModel::GoToNextPage()
{
    if (m_currentPage < m_lastPage)
        ++m_currentPage;
}

void HelpPdfModel::GoToPreviousPage()
{
    if (m_currentPage > 0)
        --m_currentPage;
}

void HelpPdfModel::GoToPage(int page)
{
    if (page >= 0 && page <= m_lastPage)
        m_currentPage = page;
}

void HelpPdfModel::NoOperation()
{
}

void HelpPdfModel::Shutdown()
{
}
