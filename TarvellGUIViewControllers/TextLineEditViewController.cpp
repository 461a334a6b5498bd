/*
 * Validates and reads a line edit by StringIdentifier's rule; GetValue revalidates on each call
 * instead of relying on a cached result.
 */
#include "TextLineEditViewController.h"

#include "StringIdentifier.h"

#include <QLineEdit>

TextLineEditViewController::TextLineEditViewController(QLineEdit* lineEdit, QObject* parent)
    : LineEditViewController(lineEdit, parent)
{
}

bool TextLineEditViewController::ValidateText()
{
    return StringIdentifier::IsValid(Text());
}

QString TextLineEditViewController::GetValue(bool* valid)
{
    // With nowhere to report validity, no text is returned at all.
    if (!valid)
        return QString();
    *valid = ValidateText();
    return Text();
}

void TextLineEditViewController::SetValue(const QString& text)
{
    if (LineEdit())
        LineEdit()->setText(text);
}
