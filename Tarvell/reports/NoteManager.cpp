/*
 * Keeps the technician's note in one field; SetNote cuts an overlong text in the caller's string
 * before the comma and line-break check, so a refused note still comes back cut.
 */
#include "NoteManager.h"

#include "IApplicationModel.h"
#include "ILogManager.h"

#include <QDebug>

namespace
{
constexpr char kLogSource[] = "notemanager";
}

void NoteManager::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void NoteManager::Shutdown()
{
}

bool NoteManager::IsValidNote(const QString& note)
{
    for (const QChar c : note) {
        if (c == QLatin1Char(',') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return false;
    }
    return true;
}

QString NoteManager::GetNote(bool* valid)
{
    // With no flag to fill, the error goes to the log when a model and its log manager exist, and
    // an empty note comes back.
    if (!valid) {
        ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
        if (log)
            log->LogError(QStringLiteral("Null pointer passed"), kLogSource, __LINE__);
        return QString();
    }
    *valid = IsValidNote(m_note);
    return m_note;
}

bool NoteManager::SetNote(QString& note)
{
    if (note.size() > MaximumLength) {
        // A 176-unit text whose 175th unit is a high surrogate followed by a low one is cut to
        // 174.
        int length = MaximumLength;
        // Cutting between the two halves of a surrogate pair would store half a character.
        if (note.at(length - 1).isHighSurrogate() && note.at(length).isLowSurrogate())
            --length;
        note.truncate(length);
    }
    qDebug().noquote() << QStringLiteral("New note is ") + note;
    if (!IsValidNote(note))
        return false;
    m_note = note;
    return true;
}

void NoteManager::ClearNote()
{
    m_note.clear();
}
