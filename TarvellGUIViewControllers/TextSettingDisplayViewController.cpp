/*
 * Shows a text setting in a labelled view. Model changes only raise the dirty flag, and the next
 * animation tick pushes the setting's value into the view once. An event filter on the view emits
 * ViewPressed on every mouse press.
 */
#include "TextSettingDisplayViewController.h"

#include "ExceptionCodes.h"
#include "ITextSetting.h"
#include "LabelledTextView.h"

#include <QEvent>

TextSettingDisplayViewController::TextSettingDisplayViewController(ITextSetting* setting,
                                                                   LabelledTextView* view)
    : ViewController(setting)
    , m_setting(setting)
    , m_view(view)
{
    // Disconnect first: the base has already subscribed to the setting, and its destructor does
    // not unsubscribe.
    if (!view) {
        ViewController::Disconnect();
        throw ExceptionCodeBadArgument;
    }
    m_view->installEventFilter(this);
}

void TextSettingDisplayViewController::UpdateView()
{
    m_dirty = true;
}

void TextSettingDisplayViewController::AnimationTimerFired(unsigned int)
{
    if (!m_dirty)
        return;
    if (Model())
        m_view->UpdateDisplayText(m_setting->GetValue());
    m_dirty = false;
}

void TextSettingDisplayViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void TextSettingDisplayViewController::Shutdown()
{
}

bool TextSettingDisplayViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::MouseButtonPress)
        emit ViewPressed();
    return false;
}
