/*
 * Declares the concrete named text setting; copying is deleted and the name is const, so only
 * SetValue changes it.
 */
#pragma once

#include "ITextSetting.h"

// A named text preference.
class TextSetting final : public ITextSetting
{
public:
    TextSetting(const QString& name, const QString& value);
    TextSetting(const TextSetting&) = delete;
    TextSetting& operator=(const TextSetting&) = delete;

    QString Name() const override;
    QString GetValue() const override;
    void SetValue(const QString& value) override;

private:
    const QString m_name;
    QString m_value;
};
