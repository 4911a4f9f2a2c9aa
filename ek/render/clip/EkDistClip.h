#pragma once
#include "ek/render/clip/EkPolyProcess.h"

class EkCamera;
struct EkCoord3d;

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
    // True when the chain from here would hand nothing of the triangle,
    // entering at `step` (0, or 1 for a backdrop), to the screen, so that
    // nobody need light or colour it: all three corners nearer than the
    // near plane or (from step 0) beyond the far one; or all three between
    // the planes, so projected uncut, and wholly past one edge of the
    // camera's window rectangle when the chain reaches it. `outlined` when
    // an outline link will be put in the chain: it draws the triangle's
    // sides cut to the camera's window, so only that window may drop it.
    // Conservative: a triangle cut away by several edges together, or by a
    // portal's outline, is not caught.
    // The corners are camera-space positions, w as Project works it out.
    bool DropsWhole(const EkCoord3d* corners, int step, bool outlined) const;

protected:
    // The point where outside-inside crosses the far (step 0) or near
    // (step 1) plane.
    void ClipLine(EkPolyVertex& outside, EkPolyVertex& inside, EkPolyVertex& out, int step);
};
