#pragma once

#include "LineEditViewController.h"

// What an identifier field names; it decides the characters and length allowed.
enum class IdentifierLineEditSource : int
{
    GenericIdentifier = 0,
    SiteIdentifier = 1,
    SectorIdentifier = 2,
    AntennaIdentifier = 3
};

// A typed identifier. Site, sector and antenna identifiers may hold "#" (offices number
// their antennas so); every identifier refuses the characters that cannot stand in a
// report folder or a CSV cell, "..", and a leading "."; the rules apply to the text
// without its surrounding white space, which is what the entry screens store.
class IdentifierLineEditViewController : public LineEditViewController
{
    Q_OBJECT

public:
    // Sets the field's maximum length: 64 for an antenna, 24 otherwise.
    IdentifierLineEditViewController(QLineEdit* lineEdit, QObject* parent,
                                     IdentifierLineEditSource source);

    bool ValidateText() override;
    void SetValue(const QString& identifier);
    // The text as typed, untrimmed.
    QString Identifer() const;

    // The characters that no site, sector or antenna identifier may hold.
    static const char* const EntryForbiddenCharacters;

private:
    IdentifierLineEditSource m_source;
};
