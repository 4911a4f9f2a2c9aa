#pragma once
#include "ek/render/clip/EkPolyProcess.h"
#include "ek/scene/math/EkColorFltA.h"

class EkCamera;
class GtVertex;

// Outlines each projected triangle on the screen in its colour, then passes
// the whole triangle on. The room pass puts it behind the distance clip for
// the triangles of x-ray objects and highlighted polygons.
class EkXRay : public EkPolyProcess {
public:
    EkColorFltA color{0.0f, 1.0f, 0.0f, 0.5019608f};
    EkCamera* camera;

    explicit EkXRay(EkCamera* cam) : camera(cam) {}

    void SetColor(const EkColorFltA& c) { color = c; }
    void ProcessPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c, int step) override;

protected:
    // The side a-b clipped to the camera's window (screen x, y and w); false
    // when nothing of it is left.
    bool ClipLine(GtVertex& outP, GtVertex& outQ, const GtVertex& a, const GtVertex& b);
};
