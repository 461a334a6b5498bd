#pragma once

#include "IScreen.h"

#include <memory>

class PdfViewController;
class PushButtonViewController;
class Ui_HelpScreen;

// The user manual, page by page, beside the left menu bar, with first, previous, next and
// last page buttons, a page counter and the way to the zoomed page. The current page is
// the manual model's, so both manual screens show the same page.
class HelpScreen : public IScreen
{
    Q_OBJECT

public:
    explicit HelpScreen(QWidget* parent);
    ~HelpScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // Renders the current page again: it may have been turned on the zoomed screen.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

public slots:
    void on_NextButton_clicked();
    void on_PreviousButton_clicked();
    void on_BeginningButton_clicked();
    void on_EndButton_clicked();
    void on_ZoomInButton_clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdatePageControls();

    std::unique_ptr<Ui_HelpScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    std::unique_ptr<PdfViewController> m_pages;
    std::unique_ptr<PushButtonViewController> m_backController;
};
