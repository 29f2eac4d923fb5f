/*
 * Averages the speed between the oldest and newest samples kept, ignoring the path between them.
 */
#include "UIVelocityTracker.h"

void UIVelocityTracker::add(double time, CGPoint point)
{
    m_samples.push_back({time, point});
    // The newest sample stays even after a long gap; alone, it gives a velocity of zero.
    while (m_samples.size() > 1 && time - m_samples.front().time > window)
        m_samples.pop_front();
}

CGPoint UIVelocityTracker::velocity() const
{
    if (m_samples.size() < 2)
        return CGPointZero;
    const Sample& first = m_samples.front();
    const Sample& last = m_samples.back();
    double elapsed = last.time - first.time;
    // Samples with equal times would divide by zero.
    if (elapsed <= 0)
        return CGPointZero;
    return {(last.point.x - first.point.x) / elapsed, (last.point.y - first.point.y) / elapsed};
}
