/*
 * Limits a line edit to ten characters and accepts only text of exactly that length that QDate
 * parses as MM/dd/yyyy. Ten characters with month 13, or a thirtieth of February, are still
 * rejected because no valid date results.
 */
#include "DateLineEditViewController.h"

#include <QDate>
#include <QDebug>
#include <QLineEdit>

DateLineEditViewController::DateLineEditViewController(QLineEdit* lineEdit, QObject* parent)
    : LineEditViewController(lineEdit, parent)
{
    if (lineEdit)
        lineEdit->setMaxLength(10);
}

bool DateLineEditViewController::ValidateText()
{
    const QString text = Text();
    // The length limit only caps input, so shorter text still arrives here and is turned away
    // before parsing.
    if (text.length() != 10) {
        qDebug() << "Wrong length, got: " << text.length();
        return false;
    }
    const bool valid = QDate::fromString(text, "MM/dd/yyyy").isValid();
    qDebug() << "Date validity: " << valid;
    return valid;
}

void DateLineEditViewController::SetValue(const QString& date)
{
    if (LineEdit())
        LineEdit()->setText(date);
}

QString DateLineEditViewController::DateAsString() const
{
    return Text();
}
