#pragma once

#include "IConstructable.h"

#include <QObject>
#include <QString>

class QLineEdit;
class QPushButton;

// The technician identifier field that reports carry. An identifier is 1 to 20 word
// characters (letters, digits, marks and the underscore); anything else, an empty field
// included, is shown red with Accept off. Accept stores the text in the "Tech ID"
// preference and goes back.
class TechIdEntryViewController : public QObject, public IConstructable
{
    Q_OBJECT

public:
    // Neither is owned; a null one throws ExceptionCodeBadArgument. The field starts
    // empty and red, Accept off.
    TechIdEntryViewController(QLineEdit* lineEdit, QPushButton* accept, QObject* parent);

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    bool IsContentsValid() const;
    // Puts the text in the field, which validates it.
    void SetValue(const QString& text);
    void Clear();
    // Whether the field's whole text is an identifier.
    bool ValidateText() const;

public slots:
    void TextChanged(const QString& text);
    void AcceptButtonPressed();

private:
    bool m_valid = false;
    QLineEdit* m_lineEdit;
    QPushButton* m_accept;
    IApplicationModel* m_applicationModel = nullptr;
};
