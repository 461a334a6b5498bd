/*
 * Marks the label stale on each model change and on Construct, and rewrites it on the next
 * animation tick. The label shows the setting in fixed notation with m_precision decimals and a
 * degree sign, so 0.5 with precision 1 reads "0.5°". Several changes between ticks cost one
 * redraw.
 */
#include "OrientationThresholdViewController.h"

#include "INumericSetting.h"

#include <QLabel>

OrientationThresholdViewController::OrientationThresholdViewController(INumericSetting* setting,
                                                                       QLabel* label, int precision)
    : ViewController(setting)
    , m_setting(setting)
    , m_label(label)
    , m_precision(precision)
{
}

void OrientationThresholdViewController::UpdateView()
{
    m_dirty = true;
}

void OrientationThresholdViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_dirty = true;
}

void OrientationThresholdViewController::AnimationTimerFired(unsigned int)
{
    if (!m_dirty)
        return;
    // The flag drops before the null checks, so a missing label is not retried on every tick.
    m_dirty = false;
    if (!m_label || !Model())
        return;
    m_label->setText(QString::number(m_setting->GetValue(), 'f', m_precision) + QStringLiteral("\u00b0"));
}
