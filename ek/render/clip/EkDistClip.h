#pragma once
#include "ek/render/clip/EkPolyProcess.h"

class EkCamera;

// Head of the camera's clip chain: cuts triangles at the far plane (step 0)
// and the near plane (step 1), then projects them (step 2) and passes them
// on. Backdrops enter at step 1 and are never cut by the far plane.
class EkDistClip : public EkPolyProcess {
public:
    EkCamera* camera;

    explicit EkDistClip(EkCamera* cam) : camera(cam) {}

    void ProcessPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c, int step) override;
    // All three corners beyond the far plane, or all nearer than the near plane.
    bool DiscardPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c) override;

protected:
    // The point where outside-inside crosses the far (step 0) or near
    // (step 1) plane.
    void ClipLine(EkPolyVertex& outside, EkPolyVertex& inside, EkPolyVertex& out, int step);
};
