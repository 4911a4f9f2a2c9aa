#pragma once
#include "ek/render/clip/EkPolyProcess.h"

class EkClippingShape;
struct EkCoord3d;

// The clip of a room pass: the camera's viewport rectangle, or the outline
// of the portal the room is seen through. Its visibility tests take
// camera-space positions and give 1 for visible.
class EkScreenClip : public EkPolyProcess {
public:
    virtual int IsObjectVisible(const EkCoord3d& centre, float radius) = 0;
    virtual int IsPointVisible(const EkCoord3d& point) = 0;
    // Hands the clip's plane clipping on to the outline of a portal seen
    // through it.
    virtual void CopyPlaneClippingTo(EkClippingShape* shape) = 0;
};
