#pragma once

#include "IBooleanSetting.h"

// A named on/off preference. Owned by whoever creates it (the preferences model, a
// job's settings bundle).
class BooleanSetting : public IBooleanSetting
{
public:
    BooleanSetting(const QString& name, bool value);
    BooleanSetting(const BooleanSetting&) = delete;
    BooleanSetting& operator=(const BooleanSetting&) = delete;

    QString Name() const override;
    bool GetValue() const override;
    void SetValue(bool value) override;
    virtual ~BooleanSetting();

private:
    const QString m_name;
    bool m_value;
};
