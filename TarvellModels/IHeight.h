#pragma once

#include "HeightSource.h"
#include "ObservableModel.h"

#include <QString>

// The antenna height in metres, one value and one validity flag per source, and one
// active source whose value the alignment screens show and a measurement stores.
class IHeight : public ObservableModel
{
public:
    virtual ~IHeight() = default;
    virtual void SetRangefinderHeight(double height) = 0;
    virtual void SetGPSHeight(double height) = 0;
    virtual void SetManualHeight(double height) = 0;
    virtual void SetLegacyHeight(double height) = 0;
    virtual void SetAGLHeight(double height) = 0;
    virtual void SetActiveSourceHeight(double height) = 0;
    virtual double RangefinderHeight(bool* valid) const = 0;
    virtual double GPSHeight(bool* valid) const = 0;
    virtual double ManualHeight(bool* valid) const = 0;
    virtual double LegacyHeight(bool* valid) const = 0;
    virtual double AGLHeight(bool* valid) const = 0;
    virtual void SetActiveHeightSourceByKey(HeightSource source) = 0;
    virtual HeightSource ActiveHeightSourceKey() const = 0;
    virtual double ActiveHeightSourceValue(bool* valid) const = 0;
    virtual double HeightValueByKey(HeightSource source, bool* valid) const = 0;
    virtual QString ActiveHeightSourceName() const = 0;
};
