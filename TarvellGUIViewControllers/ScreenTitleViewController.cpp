/*
 * Copies the view manager's current screen title into the title text view. UpdateView shows the
 * title at once and marks it dirty, so the next animation tick shows it once more and clears the
 * flag. Later ticks do nothing until the next UpdateView.
 */
#include "ScreenTitleViewController.h"

#include "ExceptionCodes.h"
#include "ITextView.h"
#include "IViewManager.h"

#include <QWidget>

ScreenTitleViewController::ScreenTitleViewController(IViewManager* viewManager, ITextView* titleView)
    : ViewController(viewManager)
    , m_viewManager(viewManager)
    , m_titleView(titleView)
{
    // A null text view is refused with ExceptionCodeBadArgument, after the base's Disconnect has
    // been called.
    if (!titleView) {
        Disconnect();
        throw ExceptionCodeBadArgument;
    }
}

ScreenTitleViewController::~ScreenTitleViewController() = default;

void ScreenTitleViewController::UpdateView()
{
    m_dirty = true;
    ShowTitle();
}

void ScreenTitleViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_dirty)
        return;
    ShowTitle();
    m_dirty = false;
}

void ScreenTitleViewController::ShowTitle()
{
    QString title = m_viewManager->CurrentScreenTitle();
    m_titleView->SetText(title);
    // The view only stores the text; its widget is repainted here.
    if (auto* widget = dynamic_cast<QWidget*>(m_titleView))
        widget->update();
}
