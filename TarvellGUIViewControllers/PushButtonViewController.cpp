/*
 * Connects one button to one command. On a press, the controller beeps through the application
 * model's buzzer and then executes the command. Construct must run first, because it stores the
 * model that the beep needs. A null button or command is only logged, and never thrown.
 */
#include "PushButtonViewController.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "ICommand.h"

#include <QDebug>
#include <QPushButton>

// No Qt parent is set, so the code that creates the controller is the one that deletes it.
PushButtonViewController::PushButtonViewController(QPushButton* button, ICommand* command)
    : QObject(nullptr)
    , m_command(command)
    , m_button(button)
{
    if (!command)
        qDebug() << "Null command passed to push button view controller";
    // The signal is pressed, not clicked, so the command runs as soon as the finger goes down.
    if (button)
        connect(button, &QPushButton::pressed, this, &PushButtonViewController::PushButtonClicked);
    else
        qDebug() << "Button passed to PushButtonViewController is null";
}

PushButtonViewController::~PushButtonViewController() = default;

void PushButtonViewController::Construct(IApplicationModel* applicationModel)
{
    // The model is stored before the null check, so a controller with a null button still keeps
    // it.
    m_applicationModel = applicationModel;
    if (!applicationModel || !m_button) {
        qDebug() << "Either button or application model are null";
        return;
    }
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver())
        buzzer->RegisterSilentWidget(m_button);
}

void PushButtonViewController::Shutdown()
{
}

void PushButtonViewController::UpdateView()
{
}

ICommand* PushButtonViewController::Command() const
{
    return m_command;
}

void PushButtonViewController::PushButtonClicked()
{
    // The beep comes before the command check, so a press with a null command still sounds.
    if (m_applicationModel) {
        if (IBuzzerDriver* buzzer = m_applicationModel->GetBuzzerDriver())
            buzzer->ValidBeep();
    } else {
        qDebug() << "Application model is null";
    }
    if (!m_command) {
        qDebug() << "Command is null";
        return;
    }
    // A press is a slot of the event loop: a programming error behind the command is
    // reported, never thrown into the toolkit.
    try {
        // Only ExceptionCodes values are caught; an exception of any other type passes through.
        m_command->Execute();
    } catch (ExceptionCodes code) {
        qWarning() << "Command executed from a button failed with code" << static_cast<int>(code);
    }
}
