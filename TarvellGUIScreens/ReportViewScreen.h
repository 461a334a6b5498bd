#pragma once

#include "IScreen.h"

#include <memory>

class ChoicePromptView;
class ChoicePromptViewController;
class IReportSelector;
class MassStorageDetectViewController;
class PushButtonViewController;
class QListWidget;
class ReportSelectViewController;
class TextPopupView;
class Ui_ReportViewScreen;

// Reports: the sites (tab Antenna) and paths (tab Microwave) that have stored
// measurements. The technician picks a name, then opens its report in the report table,
// deletes the whole report after "Delete Report", or narrows the lists with Search. Open
// and Delete act only on the name selected in the list that shows, in the report kind of
// that tab; while the data partition is shared over USB they show the USB notice instead.
class ReportViewScreen : public IScreen
{
    Q_OBJECT

public:
    explicit ReportViewScreen(QWidget* parent);
    ~ReportViewScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    // Forgets the model: the tab and back handlers then do nothing.
    void Shutdown() override;
    // The USB notice at once while the partition is shared; the report kind of the tab
    // showing goes into the selector; both lists are rebuilt on the next tick.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

public slots:
    void OpenReportPressed();
    void OpenReportsClicked();
    void BackButtonClicked();

private slots:
    void on_AlignmentModeTabs_currentChanged(int index);
    void on_UpButton_clicked();
    void on_DownButton_clicked();
    void on_DeleteReportButton_clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    IReportSelector* Selector() const;
    QListWidget* VisibleList() const;
    // Writes the report kind of the tab showing into the selector.
    void WriteTabMode();
    // Whether the list that shows has a selected name, and it is the selector's name of
    // that report kind: the report that Open and Delete would act on.
    bool VisibleSelectionIsChosen();

    std::unique_ptr<Ui_ReportViewScreen> m_form;
    ChoicePromptView* m_deletePrompt;
    TextPopupView* m_massStoragePopup;
    std::unique_ptr<PushButtonViewController> m_backController;
    std::unique_ptr<ReportSelectViewController> m_listController;
    std::unique_ptr<ChoicePromptViewController> m_deleteController;
    std::unique_ptr<MassStorageDetectViewController> m_massStorageController;
    std::unique_ptr<PushButtonViewController> m_filterController;
    IApplicationModel* m_applicationModel = nullptr;
    // Kept for the destructor, which unsubscribes the lists from the selector.
    IReportSelector* m_selector = nullptr;
};
