/*
 * Stores spline points after adjusting control 2 with small vector helpers; the flags are applied
 * once, on insertion, and later changes to a stored point are not readjusted.
 */
#include "assets/Spline.h"

#include <cmath>

namespace
{
SplineVector Sub(const SplineVector& a, const SplineVector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Length(const SplineVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Scaled to length 1; a vector of length 0 stays as it is.
SplineVector Normalized(const SplineVector& v)
{
    const float length = Length(v);
    if (length == 0.0f)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

// from + direction * distance
SplineVector Along(const SplineVector& from, const SplineVector& direction, float distance)
{
    return {from.x + direction.x * distance, from.y + direction.y * distance,
            from.z + direction.z * distance};
}
} // namespace

int CSplineAsset::AddPoint(const SplinePoint& point, int index)
{
    SplinePoint stored = point;
    const SplineVector& p = stored.position;
    // Align runs first to set the direction, then equalLength the distance. With position (10,0),
    // control 1 (7,0) and control 2 (10,5), align gives (15,0) and equalLength then (13,0).
    if (stored.align)
    {
        stored.control2 =
            Along(p, Normalized(Sub(p, stored.control1)), Length(Sub(stored.control2, p)));
    }
    if (stored.equalLength)
    {
        stored.control2 =
            Along(p, Normalized(Sub(stored.control2, p)), Length(Sub(p, stored.control1)));
    }

    // An index equal to the size is appended too.
    if (index >= 0 && static_cast<std::size_t>(index) < m_points.size())
    {
        m_points.insert(m_points.begin() + index, stored);
        return index;
    }
    m_points.push_back(stored);
    return static_cast<int>(m_points.size() - 1);
}
