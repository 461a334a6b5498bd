/*
 * Guards the note field. Each textChanged first cuts an over-long text to MaximumLength, then
 * checks for commas and line breaks, enables Accept for a valid non-empty note and switches
 * between the two style sheets. It tells observers when validity flips. Look and validity are
 * cached, so a sheet is set and observers are notified only on a change. A null text edit turns
 * every method into a no-op beyond the flags.
 */
#include "TextEditViewController.h"

#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

const char* const TextEditViewController::NormalStyleSheet =
    "QTextEdit {background-color:white;border:2px solid gray;border-radius:8px;font: 22px "
    "\"Arial Bold\";}QTextEdit:focus{background-color:rgb(172,210,255);border: 2px solid white;}";
const char* const TextEditViewController::InvalidStyleSheet =
    "QTextEdit {background-color:rgb(200,180,180);border:2px solid red;border-radius:8px;font: "
    "22px \"Arial Bold\";}QTextEdit:focus{background-color:rgb(200,180,180);border: 2px solid "
    "red;}";

TextEditViewController::TextEditViewController(QTextEdit* textEdit, QPushButton* accept,
                                               QObject* parent)
    : QObject(parent)
    , m_textEdit(textEdit)
    , m_accept(accept)
{
    // A null field skips setup; every other method checks for it too.
    if (!m_textEdit)
        return;
    m_textEdit->setStyleSheet(NormalStyleSheet);
    m_textEdit->setPlainText(QString());
    connect(m_textEdit, &QTextEdit::textChanged, this, &TextEditViewController::TextChanged);
}

bool TextEditViewController::IsContentsValid() const
{
    return m_valid;
}

bool TextEditViewController::ValidateText()
{
    if (!m_textEdit)
        return false;
    const QString text = m_textEdit->toPlainText();
    return !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r'));
}

void TextEditViewController::Clear()
{
    // The cached flags are reset to an empty note's state before the text itself is cleared.
    m_valid = false;
    m_looksValid = true;
    if (!m_textEdit)
        return;
    m_textEdit->setStyleSheet(NormalStyleSheet);
    m_textEdit->setPlainText(QString());
}

void TextEditViewController::TextChanged()
{
    if (!m_textEdit)
        return;
    const QString text = m_textEdit->toPlainText();
    // E.g. 180 pasted units keep 175, or 174 when the 175th is a high surrogate; the cursor is
    // then put at the cut.
    if (text.length() > MaximumLength) {
        // A character outside the basic plane takes two units: never keep half of one.
        const int length = text.at(MaximumLength - 1).isHighSurrogate() ? MaximumLength - 1 : MaximumLength;
        // Putting the cut text back runs this handling once more, on the cut text.
        m_textEdit->setPlainText(text.left(length));
        QTextCursor cursor = m_textEdit->textCursor();
        cursor.setPosition(length);
        m_textEdit->setTextCursor(cursor);
        return;
    }
    const bool valid = ValidateText();
    if (m_accept)
        m_accept->setEnabled(valid && !text.isEmpty());
    // An empty field is not shown red, though Accept stays off: "" gives valid true, looksValid
    // true, Accept off; "a,b" gives all three false.
    const bool looksValid = valid || text.isEmpty();
    if (looksValid != m_looksValid) {
        m_looksValid = looksValid;
        m_textEdit->setStyleSheet(looksValid ? NormalStyleSheet : InvalidStyleSheet);
        m_textEdit->update();
    }
    if (valid != m_valid) {
        m_valid = valid;
        NotifyObserversOfChange();
    }
}
