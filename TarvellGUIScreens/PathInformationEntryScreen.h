#pragma once

#include "IScreen.h"

#include <memory>

class BooleanSettingPushbuttonViewController;
class ChoicePromptView;
class ChoicePromptViewController;
class IPathInformation;
class KeyboardFocusAutoPresenter;
class PathInformationEditViewController;
class PushButtonViewController;
class Ui_PathInformationEntryScreen;

// Where the technician types the far end of a microwave path: its identifier, latitude,
// longitude and height, plus the maximum path length of the path-length warning and the
// switch for it. Accept stores a changed maximum, hands the path to the aligner and goes
// back, unless the far end lies more than 1,000 km away, when a prompt asks first.
class PathInformationEntryScreen : public IScreen
{
    Q_OBJECT

public:
    explicit PathInformationEntryScreen(QWidget* parent);
    ~PathInformationEntryScreen() override;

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
    // Hands a path made here to the aligner, which does not own it. The aligner holds one
    // and lets go of the one before, so the screen keeps the last it handed over.
    void HandOver(IPathInformation* path);

    std::unique_ptr<Ui_PathInformationEntryScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    KeyboardFocusAutoPresenter* m_presenter = nullptr;
    PathInformationEditViewController* m_pathEditor = nullptr;
    // Owned by the path editor; ticks while the screen lives.
    BooleanSettingPushbuttonViewController* m_warningSwitch = nullptr;
    IAnimationTimerProvider* m_provider = nullptr;
    PushButtonViewController* m_noteController = nullptr;
    PushButtonViewController* m_backController = nullptr;
    PushButtonViewController* m_preloadController = nullptr;
    ChoicePromptView* m_distancePrompt;
    ChoicePromptViewController* m_promptController = nullptr;
    std::unique_ptr<IPathInformation> m_handedOver;
};
