#pragma once

#include "LineEditViewController.h"

// A short free text held to the generic identifier rule (a display name, a search text).
class TextLineEditViewController : public LineEditViewController
{
    Q_OBJECT

public:
    TextLineEditViewController(QLineEdit* lineEdit, QObject* parent);

    bool ValidateText() override;
    // The current text, and in *valid whether it is an entry; an empty text for a null
    // pointer.
    QString GetValue(bool* valid);
    void SetValue(const QString& text);
};
