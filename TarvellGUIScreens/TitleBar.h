#pragma once

#include "IConstructable.h"

#include <QWidget>

class IAnimationTimerProvider;
class IApplicationModel;
class QPushButton;

// The 45-pixel strip across the top of the main window, above every screen. This first
// cut paints the strip and carries the screenshot button, hidden until the administrator
// unlocks it; the battery, title, Bluetooth and GNSS status items come with their views
// and controllers.
class TitleBar : public QWidget, public IConstructable
{
    Q_OBJECT

public:
    explicit TitleBar(QWidget* parent);
    ~TitleBar() override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // Subscribes the bar's ticking controllers to the provider.
    void SetAnimationTimer(IAnimationTimerProvider* provider);
    // Shows and enables the screenshot button.
    void EnableScreenshotButton();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* m_screenshotButton;
    IApplicationModel* m_applicationModel = nullptr;
};
