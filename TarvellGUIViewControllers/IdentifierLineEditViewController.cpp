#include "IdentifierLineEditViewController.h"

#include "StringIdentifier.h"

#include <QLineEdit>

const char* const IdentifierLineEditViewController::EntryForbiddenCharacters = ",~%*:?/+\"";

IdentifierLineEditViewController::IdentifierLineEditViewController(
    QLineEdit* lineEdit, QObject* parent, IdentifierLineEditSource source)
    : LineEditViewController(lineEdit, parent)
    , m_source(source)
{
    if (lineEdit)
        lineEdit->setMaxLength(source == IdentifierLineEditSource::AntennaIdentifier ? 64 : 24);
}

bool IdentifierLineEditViewController::ValidateText()
{
    // The entry screens store the identifier without its surrounding blanks, so that is
    // the text to judge: " .x" would otherwise be stored as ".x" and "   " as nothing.
    const QString text = Text().trimmed();
    switch (m_source) {
    case IdentifierLineEditSource::SiteIdentifier:
    case IdentifierLineEditSource::SectorIdentifier:
        return StringIdentifier::IsCustomValid(text, 24, EntryForbiddenCharacters);
    case IdentifierLineEditSource::AntennaIdentifier:
        return StringIdentifier::IsCustomValid(text, 64, EntryForbiddenCharacters);
    case IdentifierLineEditSource::GenericIdentifier:
        break;
    }
    return StringIdentifier::IsValid(text);
}

void IdentifierLineEditViewController::SetValue(const QString& identifier)
{
    if (LineEdit())
        LineEdit()->setText(identifier);
}

QString IdentifierLineEditViewController::Identifer() const
{
    return Text();
}
