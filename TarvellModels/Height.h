#pragma once

#include "IHeight.h"

// The antenna height per source. The application shares one instance that the
// rangefinders, the GNSS receiver and the height screens write; every stored measurement
// keeps its own holding just the height it was saved with. A value, once set, stays
// valid; changing the active source does not notify.
class Height : public IHeight
{
public:
    // Stores the value under the given source, which becomes the active one; with
    // Unknown (or any key outside 0..4) no height is stored.
    Height(double height, HeightSource activeSource);
    Height(const Height&) = delete;
    Height& operator=(const Height&) = delete;

    void SetRangefinderHeight(double height) override;
    void SetGPSHeight(double height) override;
    void SetManualHeight(double height) override;
    void SetLegacyHeight(double height) override;
    void SetAGLHeight(double height) override;
    // Sets the active source's height; does nothing when no source 0..4 is active.
    void SetActiveSourceHeight(double height) override;
    // A null flag pointer gives 0.0; otherwise the flag is written and the value returned,
    // valid or not.
    double RangefinderHeight(bool* valid) const override;
    double GPSHeight(bool* valid) const override;
    double ManualHeight(bool* valid) const override;
    double LegacyHeight(bool* valid) const override;
    double AGLHeight(bool* valid) const override;
    void SetActiveHeightSourceByKey(HeightSource source) override;
    HeightSource ActiveHeightSourceKey() const override;
    // The active (or given) source's value; a key outside 0..4 gives 0.0, not valid.
    double ActiveHeightSourceValue(bool* valid) const override;
    double HeightValueByKey(HeightSource source, bool* valid) const override;
    QString ActiveHeightSourceName() const override;

private:
    static constexpr int kSourceCount = 5;
    static bool IsStoredSource(HeightSource source);
    void SetHeight(HeightSource source, double height);
    double GetHeight(HeightSource source, bool* valid) const;

    double m_heights[kSourceCount];
    bool m_valid[kSourceCount];
    HeightSource m_activeSource;
};
