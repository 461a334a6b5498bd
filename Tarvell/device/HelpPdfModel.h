#pragma once

#include "IApplicationSubModel.h"
#include "IPdfRendererModel.h"

#include <memory>

namespace Poppler
{
class Document;
}

// The on-device user manual, "/etc/Tarvell/tarvell_manual.pdf", read once at start and
// shown page by page at the size the help screen asks for. Without a readable manual
// every render is a null image and navigation stays on page 0.
class HelpPdfModel : public IPdfRendererModel, public IApplicationSubModel
{
public:
    HelpPdfModel();
    HelpPdfModel(const HelpPdfModel&) = delete;
    HelpPdfModel& operator=(const HelpPdfModel&) = delete;
    ~HelpPdfModel() override;

    QImage RenderCurrentPage(int width, int height) override;
    int CurrentPage() override;
    // -1 when the manual could not be loaded.
    int LastPage() override;
    void GoToNextPage() override;
    void GoToPreviousPage() override;
    void GoToPage(int page) override;
    void NoOperation() override;

    void Shutdown() override;

private:
    std::unique_ptr<Poppler::Document> m_document;
    int m_currentPage = 0;
    int m_lastPage = -1;
};
