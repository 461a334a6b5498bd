#pragma once

#include "ObservableModel.h"

#include <QObject>
#include <QString>

class QLineEdit;

// Wraps one typed entry field of the touch screens. The text is checked at every change;
// a non-empty entry that breaks the field's rule is drawn reddish with a red border, an
// empty one keeps the normal look (it is still not a valid entry). Whoever must know
// whether the field holds a valid entry subscribes to the controller: it is told when the
// validity flips, never about each keystroke.
class LineEditViewController : public QObject, public ObservableModel
{
    Q_OBJECT

public:
    // The field is not owned: the form that made it owns it. It is emptied and given the
    // normal look.
    LineEditViewController(QLineEdit* lineEdit, QObject* parent);
    LineEditViewController(const LineEditViewController&) = delete;
    LineEditViewController& operator=(const LineEditViewController&) = delete;

    bool IsContentValid() const;
    // Locks the field against typing (job mode) or frees it.
    virtual void SetLock(bool locked);
    // Empties the field with the normal look. Notifies nobody by itself; emptying a
    // non-empty text runs the ordinary change handling.
    void Clear();
    // The field's own rule, applied to the current text.
    virtual bool ValidateText() = 0;

    static const char* const NormalStyleSheet;
    static const char* const InvalidStyleSheet;

public slots:
    void TextChanged(const QString& text);

protected:
    QLineEdit* LineEdit() const { return m_lineEdit; }
    QString Text() const;

private:
    bool m_valid = false;
    bool m_looksValid = true;
    QLineEdit* m_lineEdit;
};
