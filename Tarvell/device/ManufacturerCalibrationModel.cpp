/*
 * Reads the calibration date from a text preference, adds the fixed interval to get the due date,
 * and counts the days from the date source's today to that due date. Each query reports success
 * through its valid flag and builds on the one before it. Construct must supply the preferences
 * model and SetDateSource the date source before any result can be valid.
 */
#include "ManufacturerCalibrationModel.h"

#include "IApplicationModel.h"
#include "IGeolocation.h"
#include "IPreferencesModel.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>

namespace
{
// The calibration falls due this many years after it was done.
constexpr int kCalibrationIntervalYears = 2;

// Logs and rejects a null flag pointer, since every getter writes its success or failure through
// it.
bool CheckValidPointer(bool* valid)
{
    if (!valid) {
        qDebug() << "Error: null valid variable passed to ManufacturerCalibrationModel";
        return false;
    }
    return true;
}
}

QDate ManufacturerCalibrationModel::GetCalibrationDate(bool* valid)
{
    if (!CheckValidPointer(valid))
        return QDate();
    *valid = false;
    if (!m_preferencesModel)
        return QDate();
    ITextSetting* setting = m_preferencesModel->GetCalibrationDateSetting();
    if (!setting)
        return QDate();

    // Every run of digits is a field, taken in month, day, year order whatever separates them:
    // "03/15/2023" gives 3, 15 and 2023.
    static const QRegularExpression digitRun(QStringLiteral("(\\d+)"));
    QStringList fields;
    QRegularExpressionMatchIterator matches = digitRun.globalMatch(setting->GetValue());
    while (matches.hasNext())
        fields.append(matches.next().captured(1));
    // A time or an extra number adds runs, so "03/15/2023 10:00" yields five fields and is
    // refused.
    if (fields.size() != 3) {
        qDebug() << "Invalid field count for the calibration date";
        return QDate();
    }

    // A run too long for an int is refused.
    bool ok = false;
    const int month = fields.at(0).toInt(&ok, 10);
    if (!ok) {
        qDebug() << "Invalid month field in calibration date";
        return QDate();
    }
    const int day = fields.at(1).toInt(&ok, 10);
    if (!ok) {
        qDebug() << "Invalid day field in calibration date";
        return QDate();
    }
    const int year = fields.at(2).toInt(&ok, 10);
    if (!ok) {
        qDebug() << "Invalid year field in calibration date";
        return QDate();
    }

    // QDate checks the combination, so "2023-03-15" parses as month 2023 and comes back invalid.
    const QDate date(year, month, day);
    *valid = date.isValid();
    return date;
}

QDate ManufacturerCalibrationModel::GetCalibrationDueDate(bool* valid)
{
    if (!CheckValidPointer(valid))
        return QDate();
    return GetCalibrationDate(valid).addYears(kCalibrationIntervalYears);
}

int ManufacturerCalibrationModel::GetDaysUntilCalibrationDue(bool* valid)
{
    if (!CheckValidPointer(valid))
        return 0;
    *valid = false;
    if (!m_dateSource || !m_dateSource->DateAndTimeIsValid())
        return 0;
    const QDate today = m_dateSource->DateAndTime().date();
    bool dueValid = false;
    const QDate due = GetCalibrationDueDate(&dueValid);
    if (!dueValid)
        return 0;
    *valid = true;
    // Negative once the due date has passed: today 2025-03-20 and due 2025-03-15 give -5.
    return static_cast<int>(today.daysTo(due));
}

void ManufacturerCalibrationModel::Construct(IApplicationModel* applicationModel)
{
    m_preferencesModel = applicationModel ? applicationModel->GetPreferencesModel() : nullptr;
}

void ManufacturerCalibrationModel::Shutdown()
{
}

void ManufacturerCalibrationModel::SetDateSource(IGeolocation* dateSource)
{
    m_dateSource = dateSource;
}
