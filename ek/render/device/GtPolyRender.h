#pragma once
#include "ek/render/clip/EkPolyProcess.h"

class GtScreen;
class GtVertex;

// Last link of the polygon clip chain, embedded in every screen: hands the
// triangles of the 3D pipeline to the screen's RenderTriangle.
class GtPolyRender : public EkPolyProcess {
public:
    GtScreen* target = nullptr;

    GtPolyRender() = default;
    void ProcessPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c, int step) override;
    void Render(const GtVertex& a, const GtVertex& b, const GtVertex& c);
};
