/*
 * Holds the report filter text in one field; setting, reading and clearing it touch nothing else.
 */
#include "FilterManager.h"

void FilterManager::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void FilterManager::Shutdown()
{
}

void FilterManager::SetFilter(const QString& text)
{
    m_filter = text;
}

QString FilterManager::GetFilter()
{
    return m_filter;
}

void FilterManager::ClearFilter()
{
    m_filter.clear();
}
