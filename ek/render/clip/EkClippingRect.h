#pragma once
#include "ek/render/clip/EkClipWnd.h"
#include "ek/render/clip/EkScreenClip.h"

class EkCamera;
class GtVertex;

// The camera's viewport: clips projected triangles to the window and tests
// camera-space points and spheres against the four edge planes through the
// eye.
class EkClippingRect : public EkScreenClip {
public:
    EkCamera* camera;
    EkClipWnd* window = nullptr;
    // Unit 2D plane normals through the eye: left and right over (x, z),
    // top and bottom over (y, z). A point is outside a plane when its dot
    // product with the normal is above 0.
    float left[2] = {0.0f, 0.0f};
    float right[2] = {0.0f, 0.0f};
    float top[2] = {0.0f, 0.0f};
    float bottom[2] = {0.0f, 0.0f};

    explicit EkClippingRect(EkCamera* cam) : camera(cam) {}

    // Takes the window (kept by pointer) and computes the edge planes from
    // the camera's focal length and projection centre.
    void SetRect(EkClipWnd* wnd);

    void ProcessPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c, int step) override;
    bool DiscardPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c) override;
    int IsObjectVisible(const EkCoord3d& centre, float radius) override;
    int IsPointVisible(const EkCoord3d& point) override;
    void CopyPlaneClippingTo(EkClippingShape* shape) override;

protected:
    // The crossing of outside-inside with window edge `step` (0 left,
    // 1 right, 2 top, 3 bottom).
    void ClipLine(EkPolyVertex& outside, EkPolyVertex& inside, EkPolyVertex& out, int step);
};
