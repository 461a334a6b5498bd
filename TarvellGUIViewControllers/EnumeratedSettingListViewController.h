#pragma once

#include "ViewController.h"

#include <QItemSelection>
#include <QObject>
#include <QVector>

class IApplicationModel;
class IEnumeratedSetting;
class IEnumeratedSettingValue;
class QListWidget;

// A list of every value of an enumerated preference (height source, position format,
// datum, geoid, time zone), one 50-pixel row per value in the setting's order. Picking a
// row stores that value at once; the list's current row follows the setting on the next
// tick.
class EnumeratedSettingListViewController : public QObject, public ViewController
{
    Q_OBJECT

public:
    // Neither is owned; a null setting throws ExceptionCodeBadArgument.
    EnumeratedSettingListViewController(IEnumeratedSetting* setting, QListWidget* list);

    void UpdateView() override;
    void Disconnect() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    void Construct(IApplicationModel* applicationModel) override;

public slots:
    void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

private:
    IEnumeratedSetting* m_setting;
    QListWidget* m_list;
    QVector<IEnumeratedSettingValue*> m_values;
    IApplicationModel* m_applicationModel = nullptr;
    bool m_showingSetting = false;
};
