#pragma once

#include "IFilterManager.h"

#include <QStringList>

// A report-name filter for tests: it keeps the text as the real one does and logs every
// call ("SetFilter <text>", "ClearFilter").
class FakeFilterManager : public IFilterManager
{
public:
    void SetFilter(const QString& text) override
    {
        calls.append(QStringLiteral("SetFilter ") + text);
        filter = text;
    }
    QString GetFilter() override { return filter; }
    void ClearFilter() override
    {
        calls.append(QStringLiteral("ClearFilter"));
        filter.clear();
    }

    QString filter;
    QStringList calls;
};
