#pragma once

// How fast a finger moves: the positions it reported over the last tenth of a
// second on the clock, in points per second. A finger that rested for that
// long before lifting has no speed left.

#include <deque>

#include "CGGeometry.h"

class UIVelocityTracker {
public:
    static constexpr double window = 0.1;

    void clear() { m_samples.clear(); }
    void add(double time, CGPoint);
    CGPoint velocity() const;

private:
    struct Sample {
        double time;
        CGPoint point;
    };
    std::deque<Sample> m_samples;
};
