#pragma once

#include "IInputScreenProvider.h"

#include <QWidget>

class IPathInformation;
class ISiteInformation;

// The summary of the alignment target as its controller sees it: the site, sector and
// antenna, or the path and its far end. The display operations rebuild the text only;
// the controller repaints.
class ISitePathInformationView : public QWidget, public IInputScreenProvider
{
public:
    explicit ISitePathInformationView(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }

    // Null: the path layout with "---" for what would come from the path.
    virtual void DisplayPathInformation(IPathInformation* path) = 0;
    // Null: "---" for each value.
    virtual void DisplaySiteInformation(ISiteInformation* site) = 0;
    void RequestInputScreen() override {}
};
