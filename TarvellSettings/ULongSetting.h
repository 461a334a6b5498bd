/*
 * Declares the concrete named unsigned setting; copying is deleted and the name is const, so
 * values change only through SetValue.
 */
#pragma once

#include "IULongSetting.h"

// A named unsigned preference.
class ULongSetting final : public IULongSetting
{
public:
    ULongSetting(const QString& name, unsigned long value);
    ULongSetting(const ULongSetting&) = delete;
    ULongSetting& operator=(const ULongSetting&) = delete;

    QString Name() const override;
    unsigned long GetValue() const override;
    void SetValue(unsigned long value) override;

private:
    const QString m_name;
    unsigned long m_value;
};
