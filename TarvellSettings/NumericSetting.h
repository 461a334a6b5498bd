#pragma once

#include "INumericSetting.h"

// A named double preference, stored as given: no range check.
class NumericSetting : public INumericSetting
{
public:
    NumericSetting(const QString& name, double value);
    NumericSetting(const NumericSetting&) = delete;
    NumericSetting& operator=(const NumericSetting&) = delete;

    QString Name() const override;
    double GetValue() const override;
    void SetValue(double value) override;
    ~NumericSetting() override;

private:
    const QString m_name;
    double m_value;
};
