/*
 * Turns the logging button into a switch. Each ToggleLogging after Enable flips a flag, relabels
 * and repaints the button, and writes the flag to the preferences' logging setting once Construct
 * has given an application model. Before Enable a press does nothing.
 */
#include "LoggingButtonViewController.h"

#include "IApplicationModel.h"
#include "IPreferencesModel.h"

#include <QPalette>
#include <QPushButton>

LoggingButtonViewController::LoggingButtonViewController(QPushButton* button, ICommand* /*command*/)
    : QWidget(nullptr)
    , m_button(button)
{
    if (!m_button)
        return;
    PaintButton(Qt::green);
    m_button->hide();
}

LoggingButtonViewController::~LoggingButtonViewController() = default;

void LoggingButtonViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void LoggingButtonViewController::Enable()
{
    m_enabled = true;
}

bool LoggingButtonViewController::IsLogging() const
{
    return m_logging;
}

void LoggingButtonViewController::ToggleLogging()
{
    // A press before Enable leaves the flag, the label and the colour as they are.
    if (!m_enabled)
        return;
    m_logging = !m_logging;
    if (m_button) {
        m_button->setText(m_logging ? QStringLiteral("Stop Logging") : QStringLiteral("Start Logging"));
        PaintButton(m_logging ? Qt::red : Qt::green);
    }
    // Without Construct the button still toggles, but the preference is not written.
    if (!m_applicationModel)
        return;
    if (IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel())
        preferences->SetLoggingEnabled(m_logging);
}

void LoggingButtonViewController::PaintButton(const QColor& colour)
{
    // Callers check m_button for null; this method does not. The colour is set for all three
    // palette groups so that an inactive or disabled button keeps it, and autofill makes the
    // widget paint its background from the palette.
    QPalette palette = m_button->palette();
    palette.setColor(QPalette::Active, QPalette::Button, colour);
    palette.setColor(QPalette::Inactive, QPalette::Button, colour);
    palette.setColor(QPalette::Disabled, QPalette::Button, colour);
    m_button->setAutoFillBackground(true);
    m_button->setPalette(palette);
    m_button->update();
}
