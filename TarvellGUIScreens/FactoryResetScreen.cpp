/*
 * Hosts the factory reset wizard. Construct wires the form's back button to the go-back command.
 * It also hands the reject and accept buttons, the picture, instruction and caption labels and the
 * two button labels to a FactoryResetViewController, which drives the steps. Each appearance
 * reverts the wizard's reset state. Shutdown does nothing, so both controllers live until the
 * screen is destroyed.
 */
#include "FactoryResetScreen.h"

#include "FactoryResetViewController.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "ui_FactoryResetScreen.h"

#include <QDebug>

FactoryResetScreen::FactoryResetScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_FactoryResetScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->AcceptLabel->setText(QStringLiteral("Accept"));
    m_form->RejectLabel->setText(QStringLiteral("Cancel"));
}

FactoryResetScreen::~FactoryResetScreen() = default;

QString FactoryResetScreen::ScreenTitle()
{
    return QStringLiteral("Factory Reset");
}

void FactoryResetScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_backController = std::make_unique<PushButtonViewController>(
        m_form->BackButton, applicationModel ? applicationModel->GetCommand(GoBackToPreviousScreen) : nullptr);
    m_backController->Construct(applicationModel);
    m_wizard = std::make_unique<FactoryResetViewController>(m_form->RejectButton, m_form->AcceptButton,
                                                            m_form->PictureLabel, m_form->InstructionLabel,
                                                            m_form->CaptionLabel, m_form->RejectLabel,
                                                            m_form->AcceptLabel);
    m_wizard->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void FactoryResetScreen::Shutdown()
{
}

void FactoryResetScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    // Reverting on every appearance means a reset left part-way is not resumed on the next visit.
    if (m_wizard)
        m_wizard->RevertFactoryResetState();
}

void FactoryResetScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
    // Skipped silently when Construct has not run yet, unlike the null-provider case, which is
    // logged.
    if (m_wizard)
        provider->SubscribeForAnimationTimerTicks(m_wizard.get());
}

void FactoryResetScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
