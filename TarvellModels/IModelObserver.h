/*
 * Receives a callback naming the observable model that has just changed.
 */
#pragma once

class IObservableModel;

class IModelObserver
{
public:
    virtual void ModelDidChange(IObservableModel* model) = 0;
};
