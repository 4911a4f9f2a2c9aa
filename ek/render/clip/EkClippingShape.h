#pragma once
#include "ek/render/clip/EkScreenClip.h"
#include "ek/scene/math/EkCoord3d.h"

class EkCamera;

// A point of a finished outline, in list order. Positions of a shape are
// (x, y, w): screen pixels and reciprocal depth.
struct EkCSPoint {
    EkCSPoint* next = nullptr; // successor along the outline
    float x = 0.0f, y = 0.0f, w = 0.0f;
    // Edge line to the successor: (x', y') is outside when a x' + b y' - c > 0.
    float a = 0.0f, b = 0.0f, c = 0.0f;
    // Unit normal of the plane through the eye and the edge (camera space);
    // a point with a positive dot product lies outside.
    float eye[3] = {0.0f, 0.0f, 0.0f};
    int index = 0; // 1-based position in the list: the step that tests this edge
};

struct EkCSVertex {
    EkCSVertex* next = nullptr;
    float x = 0.0f, y = 0.0f, w = 0.0f;
};

struct EkCSEdge {
    EkCSEdge* next = nullptr;
    EkCSVertex* A = nullptr;
    EkCSVertex* B = nullptr;
    int useCount = 0; // 1: an outline edge, 2: shared by two triangles
};

// The outline of a portal on the screen: filled with triangles by a shape
// builder, turned into a closed outline by Finish, then used as the clip of
// the room behind the portal. An empty shape (no outline) sees nothing.
//
// ProcessPoly steps: 0 enters (the outline-plane test when it is on); step
// k >= 1 clips at the edge of outline point k.
class EkClippingShape : public EkScreenClip {
public:
    EkCamera* camera;
    EkCSPoint* points = nullptr;
    EkCSVertex* vertices = nullptr;
    EkCSEdge* edges = nullptr;
    // Plane of the outline over (x, y, w): a corner is outside when
    // normal . (x, y, w) - d > 0.
    EkCoord3d outlineNormal;
    float outlineD = 0.0f;
    // The portal's plane in camera space; visible when normal . p - d >= 0.
    EkCoord3d portalNormal;
    float portalD = 0.0f;
    int vertexCount = 0;
    bool planeTest = true;

    explicit EkClippingShape(EkCamera* cam) : camera(cam) {}
    ~EkClippingShape() override;

    bool IsEmpty() const { return points == nullptr; }
    EkCSPoint* GetFirstPoint() { return points; }

    // Adds a triangle of (x, y, w) positions; corners that merge add nothing.
    void AddTri(const EkCoord3d& a, const EkCoord3d& b, const EkCoord3d& c);
    // Walks the outline of the triangles added so far and prepares its edges
    // and planes; a walk that does not close, or an outline smaller than 100
    // square pixels, leaves the shape empty.
    void Finish(const EkCoord3d& normal, const EkCoord3d& point);

    void ProcessPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c, int step) override;
    int IsObjectVisible(const EkCoord3d& centre, float radius) override;
    int IsPointVisible(const EkCoord3d& point) override;
    void CopyPlaneClippingTo(EkClippingShape* other) override;

protected:
    // The vertex within 0.00001 (squared) of p, or a new one at the head.
    EkCSVertex* GetVertex(const EkCoord3d& p);
    // Counts one use of the edge a-b, in either direction.
    EkCSEdge* GetEdge(EkCSVertex* a, EkCSVertex* b);
    // Start of the outline walk, and the walk's step from v; NULL for none.
    EkCSVertex* GetFirstVertex();
    EkCSVertex* GetNextVertex(EkCSVertex* v);
    // Crossing of outside-inside where the plane values are vOut and vIn.
    void ClipLine(EkPolyVertex& outside, EkPolyVertex& inside, EkPolyVertex& out, float vOut, float vIn);

private:
    EkCSPoint** pointTable = nullptr; // by index - 1
    int pointCount = 0;

    void AddPoint(const EkCSVertex* v);
    void DeletePoints();
    void DeleteVerticesAndEdges();
    EkCSPoint* PointOfStep(int step) const;
};
