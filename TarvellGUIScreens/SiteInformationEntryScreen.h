#pragma once

#include "IScreen.h"

#include <memory>

class ISiteInformation;
class KeyboardFocusAutoPresenter;
class PushButtonViewController;
class SiteInformationEditViewController;
class Ui_SiteInformationEntryScreen;

// Where the technician types an antenna target: site, sector, antenna and the target
// azimuth, tilt and roll. Accept hands the target to the aligner and goes back; Notes
// keeps the entries while the note is written; Search opens the office's preloaded sites.
// In job mode the task's target is shown but cannot be edited.
class SiteInformationEntryScreen : public IScreen
{
    Q_OBJECT

public:
    explicit SiteInformationEntryScreen(QWidget* parent);
    ~SiteInformationEntryScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

public slots:
    void AcceptButtonClicked();
    void NoteButtonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Hands a target made here to the aligner, which does not own it. The aligner holds one
    // and lets go of the one before, so the screen keeps the last it handed over.
    void HandOver(ISiteInformation* site);

    std::unique_ptr<Ui_SiteInformationEntryScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    KeyboardFocusAutoPresenter* m_presenter = nullptr;
    SiteInformationEditViewController* m_siteEditor = nullptr;
    PushButtonViewController* m_backController = nullptr;
    PushButtonViewController* m_preloadController = nullptr;
    PushButtonViewController* m_noteController = nullptr;
    std::unique_ptr<ISiteInformation> m_handedOver;
};
