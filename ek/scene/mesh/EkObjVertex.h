#pragma once
#include <cstdint>

class EkCamera;
class EkObject;
struct EkColorFlt;
struct EkCoord2d;

// The per-instance vertex of an object: world or camera space position
// written by the renderer and by light baking, and the optional per-pass
// blocks of lit and environment-mapped polygons.
class EkObjVertex {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;       // renderer scratch: reciprocal depth
    float scratch = 0.0f; // renderer scratch
    int index;            // the mesh vertex
    uint8_t wDone = 0;    // per-pass state, cleared before each use
    uint8_t litDone = 0;
    uint8_t passFlag = 0;
    EkColorFlt* light = nullptr; // lit colour (vertices of lit gouraud polygons)
    EkCoord2d* env = nullptr;    // environment-map coordinates

    explicit EkObjVertex(int meshIndex) : index(meshIndex) {}
    ~EkObjVertex();
    EkObjVertex(const EkObjVertex&) = delete;
    EkObjVertex& operator=(const EkObjVertex&) = delete;

    // w = nearDist / z (1 nearer than nearDist), once per pass.
    void UpdateW(EkCamera* camera);
    // Environment coordinates and dynamic light of the vertex for its
    // object's affecting lights (vertices of lit or environment-mapped
    // gouraud polygons).
    void UpdateLighting(EkObject* owner, EkCamera* camera);
};
