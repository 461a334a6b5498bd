#include "IScreen.h"

#include <QLabel>
#include <QPushButton>

// The system popups (power-off prompt, charger notice, calibration warning, Bluetooth
// connection failure, free-space warning) and their controllers come with the popup views
// and controllers; until then a screen carries none and the three hooks have nothing to
// work on.

IScreen::IScreen(QWidget* parent, bool /*unused*/, bool noPowerOff, bool noCharger,
                 bool noCalibrationWarning)
    : QWidget(parent, Qt::WindowFlags())
    , m_noPowerOffPopup(noPowerOff)
    , m_noChargerPopup(noCharger)
    , m_noCalibrationWarningPopup(noCalibrationWarning)
{
}

IScreen::~IScreen() = default;

void IScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
}

void IScreen::ScreenDidAppear(IApplicationModel* /*applicationModel*/)
{
}

void IScreen::ScreenWillDisappear(IApplicationModel* /*applicationModel*/)
{
}

void IScreen::ScreenDidDisappear(IApplicationModel* /*applicationModel*/)
{
}

void IScreen::SetAnimationTimerProvider(IAnimationTimerProvider* /*provider*/)
{
}

void IScreen::UniversalScreenConstruct(IApplicationModel* /*applicationModel*/)
{
}

void IScreen::UniversalScreenSetAnimationProvider(IAnimationTimerProvider* /*provider*/)
{
}

void IScreen::UniversalScreenResizeAction()
{
}

void IScreen::PlaceButtonAndLabelByCenter(QPushButton* button, QLabel* label, int x, int y,
                                          int size)
{
    const int labelHeight = label->sizeHint().height();
    const int left = x - size / 2;
    const int top = static_cast<int>(y - (size + 8 + labelHeight) / 2.0);
    button->setGeometry(left, top, size, size);
    label->setGeometry(left, top + size + 8, size, labelHeight);
}

void IScreen::PlaceButtonAndLabelByBottom(QPushButton* button, QLabel* label, int x, int y,
                                          int size)
{
    const int labelHeight = label->sizeHint().height();
    const int left = x - size / 2;
    const int top = y - (labelHeight + size + 8);
    button->setGeometry(left, top, size, size);
    label->setGeometry(left, top + size + 8, size, labelHeight);
}
