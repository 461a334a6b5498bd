#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"
#include "IModelObserver.h"
#include "IViewController.h"

class IObservableModel;

// The base of the controllers that follow one observable model. It subscribes to the
// model when created and turns every change notification into UpdateView. The usual
// controller only marks itself dirty there and pushes the model's values into its view on
// the next animation tick, so that a burst of changes costs one refresh. The base does
// not subscribe itself to the tick: its owner does.
class ViewController : public IViewController,
                       public IModelObserver,
                       public IAnimationTimerRecipient,
                       public IConstructable
{
public:
    // Subscribes to the model, which is not owned; a null model throws
    // ExceptionCodeBadArgument.
    explicit ViewController(IObservableModel* model);
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;
    ~ViewController() override;

    // Unsubscribes from the model and forgets it; later changes reach nothing.
    void Disconnect() override;
    virtual void UpdateView() = 0;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // Calls UpdateView while a model is held, whichever model is passed.
    void ModelDidChange(IObservableModel* model) override;

protected:
    // Null after Disconnect.
    IObservableModel* Model() const;

    // Raised by UpdateView in controllers that refresh on the tick.
    bool m_dirty = false;

private:
    IObservableModel* m_model;
};
