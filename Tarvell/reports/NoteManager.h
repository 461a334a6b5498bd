#pragma once

#include "IApplicationSubModel.h"
#include "INoteManager.h"

#include <QString>

// The note the technician types on the note screen. It travels with the next saved
// measurement into the database and every report, where a comma would shift the CSV
// columns and a line break would split a row; such notes are refused. Changing the note
// tells nobody.
class NoteManager final : public INoteManager, public IApplicationSubModel
{
public:
    // The longest note, in UTF-16 code units.
    static constexpr int MaximumLength = 175;

    NoteManager() = default;
    NoteManager(const NoteManager&) = delete;
    NoteManager& operator=(const NoteManager&) = delete;

    QString GetNote(bool* valid) override;
    // A text over the longest note is cut in the caller's own string, which shows the
    // technician what was kept; a cut never leaves half of a character that takes two
    // code units.
    bool SetNote(QString& note) override;
    void ClearNote() override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // No comma, line feed or carriage return.
    static bool IsValidNote(const QString& note);

private:
    IApplicationModel* m_applicationModel = nullptr;
    QString m_note;
};
