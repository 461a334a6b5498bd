/*
 * Shows the renderer's current page as a pixmap in a label. Each page turn goes to the renderer
 * first and then renders again at the label's size; without a renderer every call returns early.
 */
#include "PdfViewController.h"

#include "IPdfRendererModel.h"

#include <QDebug>
#include <QImage>
#include <QLabel>
#include <QPixmap>

PdfViewController::PdfViewController(QLabel* view, IPdfRendererModel* renderer)
    : QObject(nullptr)
    , m_view(view)
    , m_renderer(renderer)
{
}

PdfViewController::~PdfViewController() = default;

void PdfViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    m_redraw = false;
}

void PdfViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    UpdateView();
}

void PdfViewController::Shutdown()
{
}

void PdfViewController::UpdateView()
{
    m_redraw = true;
    if (!m_renderer)
        return;
    // Without a label the page is requested at 0 by 0, and the missing label is logged only after
    // a non-null render.
    const int width = m_view ? m_view->width() : 0;
    const int height = m_view ? m_view->height() : 0;
    const QImage page = m_renderer->RenderCurrentPage(width, height);
    // A failed render keeps whatever page the label already shows.
    if (page.isNull())
        return;
    if (!m_view) {
        qDebug().noquote() << QStringLiteral("Null view in pdf view controller");
        return;
    }
    // The label is shown in case it was hidden.
    m_view->setPixmap(QPixmap::fromImage(page));
    m_view->show();
}

int PdfViewController::CurrentPage()
{
    return m_renderer ? m_renderer->CurrentPage() : 0;
}

int PdfViewController::LastPage()
{
    return m_renderer ? m_renderer->LastPage() : 0;
}

void PdfViewController::GoToNextPage()
{
    if (!m_renderer)
        return;
    m_renderer->GoToNextPage();
    UpdateView();
}

void PdfViewController::GoToPreviousPage()
{
    if (!m_renderer)
        return;
    m_renderer->GoToPreviousPage();
    UpdateView();
}

void PdfViewController::GoToPage(int page)
{
    if (!m_renderer)
        return;
    m_renderer->GoToPage(page);
    UpdateView();
}

void PdfViewController::Reload()
{
    UpdateView();
}
