#pragma once

#include "IConstructable.h"

#include <QObject>
#include <functional>

class IApplicationModel;

// The hidden way to the administrator screens: four presses on the title bar's battery
// icon within ten seconds present the administrator password screen. Installed as the
// icon's event filter; the presses still reach the icon.
class DebugScreenViewController : public QObject, public IConstructable
{
    Q_OBJECT

public:
    // Milliseconds on a clock that only runs forward. The GNSS fix sets the wall clock,
    // and a step back must not hold the counting window open.
    using Clock = std::function<qint64()>;

    // The first counting window starts now. Without a clock, the system's monotonic one.
    explicit DebugScreenViewController(Clock clock = Clock());
    ~DebugScreenViewController() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keeps the model; it must come before the first press.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // Counts one press; the fourth within the window opens the password screen.
    void NewButtonPress();
    void LoadDebugScreen();

private:
    Clock m_clock;
    qint64 m_windowStart;
    int m_pressCount = 0;
    IApplicationModel* m_applicationModel = nullptr;
};
