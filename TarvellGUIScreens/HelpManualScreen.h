#pragma once

#include "HelpPageControls.h"
#include "IScreen.h"

#include <memory>

class PdfViewController;
class PushButtonViewController;

// What the help screen and its zoomed page share: the manual's current page rendered into
// the form's view at the view's size, first, previous, next and last page buttons, the
// page counter and the button that goes back. The current page is the manual model's, so
// both manual screens show the same page.
class HelpManualScreen : public IScreen
{
    Q_OBJECT

public:
    ~HelpManualScreen() override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // Renders the current page again: it may have been turned on the other manual screen.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

public slots:
    void on_NextButton_clicked();
    void on_PreviousButton_clicked();
    void on_BeginningButton_clicked();
    void on_EndButton_clicked();

protected:
    explicit HelpManualScreen(QWidget* parent);

    // Called by each screen's constructor once its form is built: the view the pages are
    // rendered into, the paging controls (with the zoom-in button where it can be used)
    // and the button bound to going back.
    void UseForm(QLabel* view, const HelpPageControls& controls, QPushButton* goBack);

    IApplicationModel* ApplicationModel() const { return m_applicationModel; }

    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdatePageControls();

    QLabel* m_view = nullptr;
    HelpPageControls m_controls{};
    QPushButton* m_goBack = nullptr;
    IApplicationModel* m_applicationModel = nullptr;
    std::unique_ptr<PdfViewController> m_pages;
    std::unique_ptr<PushButtonViewController> m_goBackController;
};
