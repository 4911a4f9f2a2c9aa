#pragma once
#include <cmath>

// GUI coordinates are float screen pixels, cut toward zero when drawn and
// hit-tested. Values far outside the int range (or NaN) come from bad
// geometry, never from a real screen: they are held at the range's ends
// (NaN gives 0) instead of overflowing.
inline int GuiWhole(float v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483520.0f)
        return 2147483520;
    if (v <= -2147483520.0f)
        return -2147483520;
    return int(v);
}

// The hit test of the toolkit: point, corner and size cut to whole pixels,
// dx = px - x and dy = py - y, inside when 0 <= dx < w and 0 <= dy < h.
template <class Coord>
inline bool GuiInside(const Coord& point, const Coord& corner, const Coord& size)
{
    const long long dx = (long long)GuiWhole(point.x) - GuiWhole(corner.x);
    const long long dy = (long long)GuiWhole(point.y) - GuiWhole(corner.y);
    return dx >= 0 && dy >= 0 && dx < GuiWhole(size.x) && dy < GuiWhole(size.y);
}
