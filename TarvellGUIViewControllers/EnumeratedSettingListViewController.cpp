#include "EnumeratedSettingListViewController.h"

#include "FittedTextListItemDelegate.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IEnumeratedSetting.h"
#include "IEnumeratedSettingValue.h"

#include <QItemSelectionModel>
#include <QListWidget>

EnumeratedSettingListViewController::EnumeratedSettingListViewController(IEnumeratedSetting* setting,
                                                                         QListWidget* list)
    : ViewController(setting)
    , m_setting(setting)
    , m_list(list)
{
    // A value too long for its row is drawn smaller, not cut short at its end.
    if (m_list)
        m_list->setItemDelegate(new FittedTextListItemDelegate(m_list));
    for (unsigned int i = 0; i < setting->AvailableValueCount(); ++i) {
        IEnumeratedSettingValue* value = setting->GetAvailableValue(i);
        m_values.append(value);
        if (!m_list)
            continue;
        auto* item = new QListWidgetItem(value ? value->DisplayName() : QString(), m_list);
        // A fresh item has no width hint (-1), and the list drops a hint that is not a
        // valid size: keep the width at 0 then, so the 50-pixel height holds.
        item->setSizeHint(QSize(qMax(0, item->sizeHint().width()), 50));
    }
    m_dirty = true;
    if (m_list)
        connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &EnumeratedSettingListViewController::SelectionChanged);
}

void EnumeratedSettingListViewController::UpdateView()
{
    m_dirty = true;
}

void EnumeratedSettingListViewController::Disconnect()
{
    ViewController::Disconnect();
    if (m_list) {
        disconnect(m_list->selectionModel(), nullptr, this, nullptr);
        m_list->clear();
    }
    m_list = nullptr;
    m_setting = nullptr;
}

void EnumeratedSettingListViewController::AnimationTimerFired(unsigned int)
{
    if (!m_dirty)
        return;
    m_dirty = false;
    if (!m_setting || !m_list)
        return;
    const int index = m_values.indexOf(m_setting->GetCurrentValue());
    if (index < 0)
        return;
    // Showing the stored value is no choice of the technician's: nothing is written back.
    m_showingSetting = true;
    m_list->setCurrentRow(index);
    m_showingSetting = false;
}

void EnumeratedSettingListViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (applicationModel && applicationModel->GetBuzzerDriver() && m_list)
        applicationModel->GetBuzzerDriver()->RegisterValidWidget(m_list->viewport());
}

void EnumeratedSettingListViewController::SelectionChanged(const QItemSelection& selected,
                                                           const QItemSelection&)
{
    if (m_showingSetting || selected.indexes().isEmpty() || !m_setting)
        return;
    const int row = selected.indexes().first().row();
    if (row >= 0 && static_cast<unsigned int>(row) < m_setting->AvailableValueCount())
        m_setting->SetCurrentValue(m_setting->GetAvailableValue(static_cast<unsigned int>(row)));
}
