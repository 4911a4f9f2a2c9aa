/*
 * Tests whether a point lies in a four-cornered area by checking it against each edge in turn.
 */
#include "app/campaign/SelectionArea.h"

bool SelectionArea::Contains(const EkCoord2d c[4], EkCoord2d p)
{
    static const int kEdges[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
    for (const auto& e : kEdges) {
        const EkCoord2d& a = c[e[0]];
        const EkCoord2d& b = c[e[1]];
        // A point exactly on an edge gives zero, so it counts as inside.
        if ((p.x - a.x) * (p.y - b.y) - (p.y - a.y) * (p.x - b.x) < 0.0f)
            return false;
    }
    return true;
}
