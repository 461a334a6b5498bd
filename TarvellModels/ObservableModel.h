#pragma once

#include "ExceptionCodes.h"
#include "IModelObserver.h"
#include "IObservableModel.h"

#include <QList>

// The base of every model that others watch. It is defined wholly in this header so
// that libTarvellSettings can derive its settings from it without linking
// libTarvellModels, which itself links libTarvellSettings.
class ObservableModel : public IObservableModel
{
public:
    // Appends the observer; an observer subscribed twice is called twice per change.
    void SubscribeForChangeNotifications(IModelObserver* observer) override
    {
        if (!observer)
            throw ExceptionCodeBadArgument;
        m_observers.append(observer);
    }

    // Removes the first subscription of the observer.
    void UnSubscribeFromChangeNotifications(IModelObserver* observer) override
    {
        if (!observer)
            throw ExceptionCodeBadArgument;
        const int index = m_observers.indexOf(observer);
        if (index < 0)
            throw ExceptionCodeBadArgument;
        m_observers.removeAt(index);
    }

    // Calls every observer in subscription order. The list is read afresh after each
    // call: an observer added during the walk is called in it, and one that removes
    // itself lets the next one slip into its place, which is then skipped this time.
    void NotifyObserversOfChange()
    {
        for (int i = 0; i < m_observers.size(); ++i)
            m_observers.at(i)->ModelDidChange(this);
    }

private:
    QList<IModelObserver*> m_observers;
};
