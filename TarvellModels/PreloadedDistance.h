#pragma once

class IGeolocation;

// The position of a preloaded target and the distance to it as last worked out: both
// the preloaded sites and the preloaded paths sort their lists by this distance. The
// position belongs to whoever preloaded the target.
class PreloadedDistance
{
public:
    explicit PreloadedDistance(IGeolocation* position) : m_position(position) {}

    IGeolocation* Position() const { return m_position; }
    // The distance from the given position, remembered for LastCalculated. A new
    // calculation replaces the remembered one, also when it cannot be made (either
    // position not valid): then *valid is false and the result 0. Nothing is done
    // without a position or a flag.
    double Calculate(IGeolocation* from, bool* valid);
    double LastCalculated(bool* valid) const;

private:
    IGeolocation* m_position;
    double m_lastDistance = 0.0;
    bool m_lastDistanceValid = false;
};
