#pragma once
#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/math/EkCoord3d.h"

class EkMesh;

// A mesh vertex, also the build record handed to EkMesh::AddVertex. The
// head of a list owns the rest of it.
class EkVertex {
public:
    float x, y, z;       // mesh space (limb vertices: limb space)
    EkVertex* next;
    EkCoord3d* normal;   // optional unit normal; owned
    EkColorFlt* color;   // optional colour; owned
    int limb;            // 0 none; k: entry k - 1 of the mesh's limb table

    EkVertex() : x(0.0f), y(0.0f), z(0.0f), next(nullptr), normal(nullptr), color(nullptr), limb(0) {}
    EkVertex(float ax, float ay, float az)
        : x(ax), y(ay), z(az), next(nullptr), normal(nullptr), color(nullptr), limb(0)
    {
    }
    // Deletes the rest of the list and the owned buffers.
    ~EkVertex();
    EkVertex(const EkVertex&) = delete;
    EkVertex& operator=(const EkVertex&) = delete;

    EkCoord3d GetPos() const { return EkCoord3d(x, y, z); }
    void SetNormal(const EkCoord3d& n);
    void SetColor(const EkColorFlt& c);
    // EkMesh::AddVertex; the normal and colour move to the mesh.
    int AddToMesh(EkMesh& mesh);
};
