#pragma once

#include "DistanceUnitsSetting.h"
#include "EnumeratedSetting.h"
#include "IScreen.h"

#include <memory>

class IGeolocation;
class PreloadListViewController;
class PushButtonViewController;
class QLabel;
class QListWidget;
class QPushButton;

// What Site Select and Path Select share: the targets preloaded from the office's file,
// nearest first, for the technician to pick one instead of typing it, with Up and Down
// paging, Accept and Back. Accept makes the picked entry the target and returns to the
// entry screen; Back returns without a change. Each screen brings its form, its title and
// the list controller over its own preloader.
class PreloadScreen : public IScreen
{
    Q_OBJECT

public:
    ~PreloadScreen() override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // The list is sorted again by the position of this moment on the next tick, without
    // a row picked.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

protected:
    // The widgets that both forms lay out alike; the list and its heading carry each
    // form's own names.
    struct Form
    {
        QPushButton* back;
        QLabel* backLabel;
        QListWidget* list;
        QLabel* heading;
        QPushButton* accept;
        QLabel* acceptLabel;
        QPushButton* up;
        QPushButton* down;
    };

    explicit PreloadScreen(QWidget* parent);

    // Called by each screen's constructor once its form is built: the screen's look and
    // the captions, the list's heading among them.
    void UseForm(const Form& form, const QString& heading);

    void resizeEvent(QResizeEvent* event) override;

private:
    // The list controller over the screen's own preloader; null when the application
    // model has no preloader (a program still being put together), and the list then
    // stays empty.
    virtual std::unique_ptr<PreloadListViewController>
    MakeListController(IApplicationModel* applicationModel, IGeolocation* position,
                       EnumeratedSetting<DistanceUnitsSetting>* units) = 0;

    Form m_widgets{};
    std::unique_ptr<PushButtonViewController> m_backController;
    std::unique_ptr<PreloadListViewController> m_listController;
    IApplicationModel* m_applicationModel = nullptr;
};
