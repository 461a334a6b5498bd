#pragma once

#include "ObservableModel.h"

#include <QImage>

// A PDF document shown page by page as images, such as the on-device user manual.
// Pages are counted from 0.
class IPdfRendererModel : public ObservableModel
{
public:
    // The current page scaled to the size the viewer asks for (the page taken as
    // 8.5 by 11 inches); a null image when there is nothing to render.
    virtual QImage RenderCurrentPage(int width, int height) = 0;
    virtual int CurrentPage() = 0;
    virtual int LastPage() = 0;
    virtual void GoToNextPage() = 0;
    virtual void GoToPreviousPage() = 0;
    // A page outside the document is ignored.
    virtual void GoToPage(int page) = 0;
    virtual void NoOperation() = 0;

    virtual ~IPdfRendererModel() = default;
};
