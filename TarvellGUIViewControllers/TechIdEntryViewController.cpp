/*
 * Keeps the technician identifier field and its Accept button in step. Each text change
 * revalidates against the 1-to-20 word-character rule, caches the result that IsContentsValid
 * returns, enables Accept only for a valid text and switches the style sheet. Accept writes the
 * text to the Tech ID setting and runs the go-back command; until Construct supplies the
 * application model, Accept does nothing.
 */
#include "TechIdEntryViewController.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "ICommand.h"
#include "IPreferencesModel.h"
#include "ITextSetting.h"
#include "LineEditViewController.h"
#include "TarvellCommand.h"

#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExp>

TechIdEntryViewController::TechIdEntryViewController(QLineEdit* lineEdit, QPushButton* accept, QObject* parent)
    : QObject(parent)
    , m_lineEdit(lineEdit)
    , m_accept(accept)
{
    if (!m_lineEdit || !m_accept)
        throw ExceptionCodeBadArgument;
    // The slot is connected only after this clear, so it does not run for the first empty text;
    // the invalid look and disabled Accept are set here directly instead.
    m_lineEdit->setStyleSheet(QString::fromLatin1(LineEditViewController::InvalidStyleSheet));
    m_lineEdit->clear();
    m_accept->setEnabled(false);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &TechIdEntryViewController::TextChanged);
    connect(m_accept, &QPushButton::pressed, this, &TechIdEntryViewController::AcceptButtonPressed);
}

void TechIdEntryViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void TechIdEntryViewController::Shutdown()
{
}

bool TechIdEntryViewController::IsContentsValid() const
{
    return m_valid;
}

void TechIdEntryViewController::SetValue(const QString& text)
{
    // setText emits textChanged only when the text differs, which revalidates; the same text keeps
    // the cached result.
    m_lineEdit->setText(text);
}

void TechIdEntryViewController::Clear()
{
    m_lineEdit->clear();
}

bool TechIdEntryViewController::ValidateText() const
{
    // \w takes each UTF-16 unit that is a letter, a digit, a mark or "_": a character
    // outside the basic plane (a surrogate pair) is no word character.
    return QRegExp(QStringLiteral("\\w{1,20}")).exactMatch(m_lineEdit->text());
}

void TechIdEntryViewController::TextChanged(const QString& /*text*/)
{
    qDebug() << "Text changed";
    m_valid = ValidateText();
    m_accept->setEnabled(m_valid);
    m_lineEdit->setStyleSheet(QString::fromLatin1(m_valid ? LineEditViewController::NormalStyleSheet
                                                           : LineEditViewController::InvalidStyleSheet));
}

void TechIdEntryViewController::AcceptButtonPressed()
{
    if (!m_applicationModel)
        return;
    const QString text = m_lineEdit->text();
    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    // A missing preferences model or setting skips storing the text but still goes back.
    if (ITextSetting* techId = preferences ? preferences->GetTechIdSetting() : nullptr)
        techId->SetValue(text);
    if (ICommand* back = m_applicationModel->GetCommand(GoBackToPreviousScreen))
        back->Execute();
}
