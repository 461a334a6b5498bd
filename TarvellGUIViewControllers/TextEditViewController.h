#pragma once

#include "ObservableModel.h"

#include <QObject>

class QPushButton;
class QTextEdit;

// The note field. A note is at most 175 characters (longer typing or pasting is cut at
// once), holds no comma (it would break the CSV report) and no line break. Accept is on
// only for a valid, non-empty note. Observers hear when the validity flips.
class TextEditViewController : public QObject, public ObservableModel
{
    Q_OBJECT

public:
    // Neither is owned; the field is emptied and given the normal look.
    TextEditViewController(QTextEdit* textEdit, QPushButton* accept, QObject* parent);

    bool IsContentsValid() const;
    virtual bool ValidateText();
    void Clear();

    static const int MaximumLength = 175;
    static const char* const NormalStyleSheet;
    static const char* const InvalidStyleSheet;

public slots:
    void TextChanged();

private:
    bool m_valid = false;
    bool m_looksValid = true;
    QTextEdit* m_textEdit;
    QPushButton* m_accept;
};
