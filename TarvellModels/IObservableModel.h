/*
 * Lets an observer register and unregister for a model's change callbacks.
 */
#pragma once

class IModelObserver;

class IObservableModel
{
public:
    virtual void SubscribeForChangeNotifications(IModelObserver* observer) = 0;
    virtual void UnSubscribeFromChangeNotifications(IModelObserver* observer) = 0;
};
