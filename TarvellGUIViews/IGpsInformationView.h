#pragma once

#include <QWidget>

class IGeolocation;

// The position panel of the alignment screen as its controller sees it: told to rebuild
// its texts when the position, the height or a setting that shapes them changed. It does
// not repaint by itself; the controller does.
class IGpsInformationView : public QWidget
{
public:
    explicit IGpsInformationView(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }

    virtual void UpdateGpsInformation(IGeolocation* geolocation) = 0;
};
