#pragma once
#include "app/campaign/BriefingLayout.h"

#include "ek/scene/math/EkCoord2d.h"

class GtTextureReference;

// A hot quadrilateral of the mission selection screen.
struct SelectionArea {
    enum ID { kBack = 0, kOk = 1, kBook = 2, kChange = 3, kFirstLink = 6, kFirstRow = 1000 };

    EkCoord2d corner[4];
    int id = 0;
    // -1 both sheets, else the sheet it reacts on.
    int filter = -1;
    // The link's picture, if any.
    GtTextureReference* picture = nullptr;
    BriefingLink::KIND kind = BriefingLink::kPicture;

    // Inside when the point is on the inner side of all four edges (corners
    // in clockwise screen order).
    static bool Contains(const EkCoord2d corner[4], EkCoord2d p);
    bool Contains(EkCoord2d p) const { return Contains(corner, p); }
    bool OnSheet(int sheet) const { return filter == -1 || filter == sheet; }
};
