/*
 * Shows the calibration menu. Construct makes one push-button controller for each of the three
 * buttons, each bound to a command from the model, and keeps them in a vector the screen owns.
 * ScreenWillAppear reads the last calibration date and the due date and writes them into the two
 * labels. It orders the day and month as the date-format setting asks.
 */
#include "CalibrationSelectScreen.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IEnumeratedSetting.h"
#include "IEnumeratedSettingValue.h"
#include "IManufacturerCalibrationModel.h"
#include "IPreferencesModel.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "ui_CalibrationSelectScreen.h"

#include <QDate>
#include <QDebug>

CalibrationSelectScreen::CalibrationSelectScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_CalibrationSelectScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->CalibrationLiteLabel->setText(QStringLiteral("Calibration Lite"));
    m_form->TiltCalibrationLabel->setText(QStringLiteral("Tilt Calibration"));
    m_form->LastCalibrationDateLabel->setText(QStringLiteral("Last Calibration Date:"));
    m_form->NextCalibrationDateLabel->setText(QStringLiteral("Next Calibration Date:"));
}

CalibrationSelectScreen::~CalibrationSelectScreen() = default;

QString CalibrationSelectScreen::ScreenTitle()
{
    return QStringLiteral("Calibration");
}

void CalibrationSelectScreen::Construct(IApplicationModel* applicationModel)
{
    // A null model is rejected by throwing before anything is stored or built.
    if (!applicationModel)
        throw ExceptionCodeBadArgument;
    m_applicationModel = applicationModel;
    m_buttonControllers.push_back(std::make_unique<PushButtonViewController>(
        m_form->backButton, applicationModel->GetCommand(GoBackToPreviousScreen)));
    m_buttonControllers.push_back(std::make_unique<PushButtonViewController>(
        m_form->TiltCalibrationButton, applicationModel->GetCommand(ShowCalibrationScreen)));
    m_buttonControllers.push_back(std::make_unique<PushButtonViewController>(
        m_form->CalibrationLightButton, applicationModel->GetCommand(ShowGnssCalibrationScreen)));
    // Every controller is constructed only after all three are made.
    for (const auto& controller : m_buttonControllers)
        controller->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void CalibrationSelectScreen::Shutdown()
{
}

void CalibrationSelectScreen::ScreenWillAppear(IApplicationModel* applicationModel)
{
    // Prefers the argument, with the model stored by Construct as the fallback.
    IApplicationModel* model = applicationModel ? applicationModel : m_applicationModel;
    IManufacturerCalibrationModel* calibration = model ? model->GetManufacturerCalibrationModel() : nullptr;
    // Both dates start as null QDates and stay null when there is no calibration model.
    QDate last;
    QDate due;
    if (calibration) {
        // An invalid date formats as an empty text: the label then shows its prefix alone.
        bool lastValid = false;
        bool dueValid = false;
        last = calibration->GetCalibrationDate(&lastValid);
        due = calibration->GetCalibrationDueDate(&dueValid);
    }
    QString pattern = QStringLiteral("MM.dd.yy");
    IPreferencesModel* preferences = model ? model->GetPreferencesModel() : nullptr;
    IEnumeratedSetting* dateFormat = preferences ? preferences->GetDateFormatSetting() : nullptr;
    IEnumeratedSettingValue* format = dateFormat ? dateFormat->GetCurrentValue() : nullptr;
    // Day-first is chosen only when the current value's display name is exactly DD/MM/YY. Any
    // other value, or a missing setting, keeps month-first, so the fifth day of the third month
    // shows as 03.05.yy rather than 05.03.yy.
    if (format && format->DisplayName() == QLatin1String("DD/MM/YY"))
        pattern = QStringLiteral("dd.MM.yy");
    // The date is appended straight after the colon, with no space between.
    m_form->LastCalibrationDateLabel->setText(QStringLiteral("Last Calibration Date:") + last.toString(pattern));
    m_form->NextCalibrationDateLabel->setText(QStringLiteral("Next Calibration Date:") + due.toString(pattern));
}

void CalibrationSelectScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
}

void CalibrationSelectScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
