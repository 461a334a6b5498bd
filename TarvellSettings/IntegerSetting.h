/*
 * Declares the concrete named int setting; copies are deleted and the name is const, so only the
 * value changes after construction.
 */
#pragma once

#include "IIntegerSetting.h"

// A named signed integer preference.
class IntegerSetting final : public IIntegerSetting
{
public:
    IntegerSetting(const QString& name, int value);
    IntegerSetting(const IntegerSetting&) = delete;
    IntegerSetting& operator=(const IntegerSetting&) = delete;

    QString Name() const override;
    int GetValue() const override;
    void SetValue(int value) override;

private:
    const QString m_name;
    int m_value;
};
