#pragma once

// The last four receiver headings and their circular mean: the only smoothing of the
// heading before the sensor hub's filter. Only headings actually received take part,
// so the first headings after start (or after an outage) are not pulled toward north
// by empty slots.
class HeadingRing
{
public:
    // Stores a heading in degrees over the oldest one and returns the circular mean of
    // the headings held, in [0, 360).
    double add(double heading);
    // Forgets every heading, as after construction.
    void reset();

    int count() const { return m_count; }

private:
    static constexpr int Size = 4;
    double m_headings[Size] = {0.0, 0.0, 0.0, 0.0};
    int m_next = 0;  // the slot the next heading overwrites
    int m_count = 0; // slots holding a received heading
};
