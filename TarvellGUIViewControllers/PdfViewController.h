#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"

#include <QObject>

class IPdfRendererModel;
class QLabel;

// Shows one page of a paged document (the user manual) in a label and turns pages on
// request. Every page request renders at once, at the label's current size.
class PdfViewController : public QObject, public IAnimationTimerRecipient, public IConstructable
{
    Q_OBJECT

public:
    // Neither is owned; without a renderer every operation does nothing and both page
    // numbers are 0.
    PdfViewController(QLabel* view, IPdfRendererModel* renderer);
    ~PdfViewController() override;

    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    // Keeps the model and renders the current page.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // Renders the current page at the label's size; a null image leaves the label as it is.
    void UpdateView();
    // Indices from 0, as the renderer counts them.
    int CurrentPage();
    int LastPage();
    void GoToNextPage();
    void GoToPreviousPage();
    void GoToPage(int page);
    // Renders the current page again (it may have been turned elsewhere).
    void Reload();

private:
    QLabel* m_view;
    IPdfRendererModel* m_renderer;
    IApplicationModel* m_applicationModel = nullptr;
    bool m_redraw = false;
};
