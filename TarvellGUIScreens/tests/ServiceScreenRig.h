#pragma once

// Shared by the tests of the service screens: one screen of the given class, constructed on
// the test kit with a recording view manager and recording commands, sized as on the
// instrument, its animated parts subscribed to the test kit's recorded tick.

#include "GuiTestApplicationModel.h"
#include "IAnimationTimerRecipient.h"
#include "IEnumeratedSetting.h"
#include "IEnumeratedSettingValue.h"
#include "RecordingCommand.h"
#include "RecordingViewManager.h"

#include <QLabel>
#include <QPushButton>

template <class Screen>
struct ServiceScreenRig
{
    // Before the screen is built, the test may fill the model through prepare.
    template <class Prepare>
    explicit ServiceScreenRig(Prepare prepare)
        : screen(nullptr)
    {
        model.viewManager = &views;
        for (int id = 0; id < 52; ++id)
            model.commands.insert(id, &commands[id]);
        prepare(model);
        screen.resize(800, 480);
        screen.Construct(&model);
        screen.SetAnimationTimerProvider(&model);
    }
    ServiceScreenRig()
        : ServiceScreenRig([](GuiTestApplicationModel&) {})
    {
    }

    // One 200 ms animation tick to everyone subscribed.
    void Tick()
    {
        const QList<IAnimationTimerRecipient*> recipients = model.tickRecipients;
        for (IAnimationTimerRecipient* recipient : recipients)
            recipient->AnimationTimerFired(200);
    }
    // The screen about to show and showing, as the view manager presents it.
    void Appear()
    {
        screen.ScreenWillAppear(&model);
        screen.show();
        screen.ScreenDidAppear(&model);
        Tick();
    }

    QPushButton* Button(const char* name) const { return screen.template findChild<QPushButton*>(QLatin1String(name)); }
    QLabel* Label(const char* name) const { return screen.template findChild<QLabel*>(QLatin1String(name)); }

    GuiTestApplicationModel model;
    RecordingViewManager views;
    RecordingCommand commands[52];
    Screen screen;
};

// Chooses the current value of an enumerated setting by its display name.
inline bool ChooseByName(IEnumeratedSetting* setting, const QString& name)
{
    for (unsigned i = 0; i < setting->AvailableValueCount(); ++i) {
        if (setting->GetAvailableValue(i)->DisplayName() == name) {
            setting->SetCurrentValue(setting->GetAvailableValue(i));
            return true;
        }
    }
    return false;
}

// Whether the label shows exactly the picture of that resource.
inline bool ShowsPicture(const QLabel* label, const QString& resource)
{
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    return !shown.isNull() && shown.toImage() == QPixmap(resource).toImage();
}
