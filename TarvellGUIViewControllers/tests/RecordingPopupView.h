#pragma once

#include "IPopupView.h"

#include <QStringList>

// A popup for tests of the controllers that drive popups: it keeps the look and the texts
// it is given and logs every request ("result 1", "success <text>", "fail <text>").
class RecordingPopupView : public IPopupView
{
public:
    explicit RecordingPopupView(QWidget* parent = nullptr)
        : IPopupView(parent)
    {
    }

    void SetResult(bool success) override
    {
        result = success;
        log.append(QStringLiteral("result %1").arg(success ? 1 : 0));
    }
    void SetSuccessText(QString& text) override
    {
        successText = text;
        log.append(QStringLiteral("success ") + text);
    }
    void SetFailText(QString& text) override
    {
        failText = text;
        log.append(QStringLiteral("fail ") + text);
    }

    bool result = false;
    QString successText;
    QString failText;
    QStringList log;
};
