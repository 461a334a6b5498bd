#pragma once

#include "IEnumeratedSetting.h"

#include <QVector>

// An enumerated setting over the value class T, whose static AllValues() is the
// class-wide list. Every setting of one class points into that same list, so two
// settings showing the same value hold the same pointer. The setting never owns the
// value objects.
template <typename T>
class EnumeratedSetting : public IEnumeratedSetting
{
public:
    // Starts at the given value (the class default) without notifying anybody; the
    // list copy shares the class-wide list's storage.
    EnumeratedSetting(T* initialValue, const QVector<T*>& availableValues)
        : m_currentValue(initialValue)
        , m_availableValues(availableValues)
    {
    }
    EnumeratedSetting(const EnumeratedSetting&) = delete;
    EnumeratedSetting& operator=(const EnumeratedSetting&) = delete;

    IEnumeratedSettingValue* GetCurrentValue() const override { return m_currentValue; }

    // Notifies also when the value is the current one already.
    void SetCurrentValue(IEnumeratedSettingValue* value) override
    {
        T* typedValue = dynamic_cast<T*>(value);
        if (!typedValue)
            return;
        m_currentValue = typedValue;
        NotifyObserversOfChange();
    }

    unsigned int AvailableValueCount() const override
    {
        return static_cast<unsigned int>(m_availableValues.size());
    }

    // An index past the end gives null rather than reading beyond the list.
    IEnumeratedSettingValue* GetAvailableValue(unsigned int index) const override
    {
        if (index >= AvailableValueCount())
            return nullptr;
        return m_availableValues.at(static_cast<int>(index));
    }

    // Restores a stored key; notifies also when the key is that of the current value.
    bool AssignValueWithKey(unsigned int key) override
    {
        for (T* value : qAsConst(m_availableValues)) {
            if (value->KeyValue() == key) {
                m_currentValue = value;
                NotifyObserversOfChange();
                return true;
            }
        }
        return false;
    }

    virtual ~EnumeratedSetting();

private:
    T* m_currentValue;
    QVector<T*> m_availableValues;
};

// The value objects belong to the class-wide list and outlive every setting.
template <typename T>
EnumeratedSetting<T>::~EnumeratedSetting()
{
    m_availableValues.clear();
    m_currentValue = nullptr;
}
