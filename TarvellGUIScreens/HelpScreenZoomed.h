#pragma once

#include "IScreen.h"

#include <memory>

class PdfViewController;
class PushButtonViewController;
class Ui_HelpScreenZoomed;

// The manual's current page at a larger size, with the title bar hidden while it shows;
// zooming out goes back to the help screen on the same page.
class HelpScreenZoomed : public IScreen
{
    Q_OBJECT

public:
    explicit HelpScreenZoomed(QWidget* parent);
    ~HelpScreenZoomed() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

public slots:
    void on_NextButton_clicked();
    void on_PreviousButton_clicked();
    void on_BeginningButton_clicked();
    void on_EndButton_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdatePageControls();

    std::unique_ptr<Ui_HelpScreenZoomed> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    std::unique_ptr<PdfViewController> m_pages;
    std::unique_ptr<PushButtonViewController> m_zoomOutController;
};
