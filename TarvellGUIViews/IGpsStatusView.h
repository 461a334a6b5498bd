#pragma once

#include "IGpsSystemModel.h"

#include <QString>
#include <QWidget>

// One satellite system's bar in the title bar: its short name, signal level and state.
class IGpsStatusView : public QWidget
{
public:
    explicit IGpsStatusView(QWidget* parent)
        : QWidget(parent)
    {
    }

    virtual void setSignalLevelPercentage(unsigned int level) = 0;
    virtual void setState(GpsSystemState state) = 0;
    virtual void setTitle(QString title) = 0;
};
