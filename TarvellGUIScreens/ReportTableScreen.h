#pragma once

#include "IScreen.h"

#include <memory>

class ChoicePromptView;
class DeleteReportMeasurementViewController;
class DismissiblePopupView;
class IconPopupView;
class MassStorageDetectViewController;
class PopupViewController;
class PushButtonViewController;
class SiteReportTableView;
class SiteReportTableViewController;
class TextPopupView;
class Ui_ReportTableScreen;

// Report Table: the open report one measurement at a time, with its title, screenshot
// thumbnail and note, buttons to step through the measurements, and Delete, which removes
// the measurement shown after "Delete?" while an hourglass shows that the deletion runs.
class ReportTableScreen : public IScreen
{
    Q_OBJECT

public:
    explicit ReportTableScreen(QWidget* parent);
    ~ReportTableScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // Rebuilds the table for the report now loaded, with a thumbnail of normal size.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

private slots:
    void on_DeleteButton_clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_ReportTableScreen> m_form;
    SiteReportTableView* m_table;
    ChoicePromptView* m_deletePrompt;
    TextPopupView* m_massStoragePopup;
    IconPopupView* m_busyPopup;
    DismissiblePopupView* m_notesPopup;
    std::unique_ptr<PushButtonViewController> m_backController;
    std::unique_ptr<SiteReportTableViewController> m_tableController;
    std::unique_ptr<MassStorageDetectViewController> m_massStorageController;
    std::unique_ptr<PopupViewController> m_busyController;
    std::unique_ptr<DeleteReportMeasurementViewController> m_deleteController;
    IApplicationModel* m_applicationModel = nullptr;
};
