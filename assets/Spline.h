#pragma once
/// \file
/// Splines built from the asset project: points with two control points each,
/// smoothed as they are added.

#include "assets/Asset.h"

#include "platform/Export.h"

#include <vector>

struct SplineVector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct SplinePoint
{
    SplineVector position;
    SplineVector control1;
    SplineVector control2;
    /// align: control 2 is turned to lie opposite control 1 through the
    /// position, keeping its distance. equalLength: control 2 keeps its
    /// direction and takes control 1's distance. Both: control 2 mirrors
    /// control 1 through the position.
    bool align = false;
    bool equalLength = false;
};

class KORVEX_API CSplineAsset : public CAsset
{
public:
    /// Applies the point's flags to its control 2, then inserts it before
    /// index when index is a valid position, else appends it (-1 appends).
    /// Returns where the point now stands.
    int AddPoint(const SplinePoint& point, int index);

    std::vector<SplinePoint> m_points;
};
