#pragma once

#include "IScreen.h"

#include <memory>

class KeyboardFocusAutoPresenter;
class PushButtonViewController;
class TextEditViewController;
class Ui_NoteScreen;

// Where the technician writes the short note that goes with the next saved measurement.
// Accept stores it and goes back; Reset empties the field and the stored note.
class NoteScreen : public IScreen
{
    Q_OBJECT

public:
    explicit NoteScreen(QWidget* parent);
    ~NoteScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

public slots:
    void AcceptButtonPressed();
    void ResetButtonPressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_NoteScreen> m_form;
    PushButtonViewController* m_cancelController = nullptr;
    KeyboardFocusAutoPresenter* m_presenter = nullptr;
    TextEditViewController* m_noteController = nullptr;
    IApplicationModel* m_applicationModel = nullptr;
};
