#include "ViewController.h"

#include "ExceptionCodes.h"
#include "IObservableModel.h"

ViewController::ViewController(IObservableModel* model)
    : m_model(model)
{
    if (!model)
        throw ExceptionCodeBadArgument;
    model->SubscribeForChangeNotifications(this);
}

// The owner disconnects a controller before deleting it; a controller still holding its
// model is not unsubscribed here, since the model may already be gone.
ViewController::~ViewController() = default;

void ViewController::Disconnect()
{
    if (!m_model)
        return;
    IObservableModel* model = m_model;
    m_model = nullptr;
    try {
        model->UnSubscribeFromChangeNotifications(this);
    } catch (ExceptionCodes) {
        // Already unsubscribed by someone else: nothing left to undo.
    }
}

void ViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
}

void ViewController::Construct(IApplicationModel* /*applicationModel*/)
{
}

void ViewController::Shutdown()
{
}

void ViewController::ModelDidChange(IObservableModel* /*model*/)
{
    if (m_model)
        UpdateView();
}

IObservableModel* ViewController::Model() const
{
    return m_model;
}
