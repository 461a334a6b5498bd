/*
 * Checks the entry against the subclass's ValidateText rule at each text change and keeps two
 * flags: whether the entry is valid, and whether it is drawn with the normal look. The style sheet
 * is swapped only when the drawn state flips. Subscribers are notified only when validity flips,
 * so the constructor and Clear can reset the field without telling anyone.
 */
#include "LineEditViewController.h"

#include <QLineEdit>

const char* const LineEditViewController::NormalStyleSheet =
    "QLineEdit {background-color:white;border:2px solid gray;border-radius:8px;font: 22px "
    "\"Arial Bold\";}QLineEdit:focus{background-color:rgb(172,210,255);border: 2px solid white;}";
const char* const LineEditViewController::InvalidStyleSheet =
    "QLineEdit {background-color:rgb(200,180,180);border:2px solid red;border-radius:8px;font: "
    "22px \"Arial Bold\";}QLineEdit:focus{background-color:rgb(200,180,180);border: 2px solid "
    "red;}";

LineEditViewController::LineEditViewController(QLineEdit* lineEdit, QObject* parent)
    : QObject(parent)
    , m_lineEdit(lineEdit)
{
    if (!m_lineEdit)
        return;
    m_lineEdit->setStyleSheet(NormalStyleSheet);
    m_lineEdit->clear();
    connect(m_lineEdit, &QLineEdit::textChanged, this, &LineEditViewController::TextChanged);
}

bool LineEditViewController::IsContentValid() const
{
    return m_valid;
}

void LineEditViewController::SetLock(bool locked)
{
    if (m_lineEdit)
        m_lineEdit->setEnabled(!locked);
}

void LineEditViewController::Clear()
{
    m_valid = false;
    // The flags are reset before the field is emptied. When clear() then emits textChanged with an
    // empty text, TextChanged finds valid false, the same as m_valid, so no notification follows.
    m_looksValid = true;
    if (!m_lineEdit)
        return;
    m_lineEdit->setStyleSheet(NormalStyleSheet);
    m_lineEdit->clear();
}

QString LineEditViewController::Text() const
{
    return m_lineEdit ? m_lineEdit->text() : QString();
}

void LineEditViewController::TextChanged(const QString& text)
{
    // ValidateText reads the field's current text. In a number field, "abc" gives valid false and
    // looksValid false, so the field turns red; "" gives valid false and looksValid true, so it
    // keeps the normal look.
    const bool valid = ValidateText();
    // Only a non-empty entry that breaks the rule is drawn as refused.
    const bool looksValid = valid || text.isEmpty();
    if (looksValid != m_looksValid) {
        m_looksValid = looksValid;
        if (m_lineEdit) {
            m_lineEdit->setStyleSheet(looksValid ? NormalStyleSheet : InvalidStyleSheet);
            m_lineEdit->update();
        }
    }
    if (valid != m_valid) {
        m_valid = valid;
        NotifyObserversOfChange();
    }
}
