#pragma once
#include "ek/scene/math/EkMappingCoords.h"

class EkMaterial;
class EkMesh;
class EkPolyPaint;

// A mesh triangle, also the build record handed to EkMesh::AddPolygon. The
// head of a list owns the rest of it.
class EkPolygon {
public:
    EkPolygon* next;
    EkMappingCoords* mapping; // optional; owned
    int vertices[3];          // vertex indices of corners 0, 1, 2
    EkMaterial* material;     // not owned
    EkPolyPaint* paint;       // optional; owned
    int index;                // position in the mesh, set by AddPolygon

    EkPolygon();
    EkPolygon(int v0, int v1, int v2, EkMaterial* m = nullptr);
    // Deletes the rest of the list and the owned buffers.
    ~EkPolygon();
    EkPolygon(const EkPolygon&) = delete;
    EkPolygon& operator=(const EkPolygon&) = delete;

    // Creates the mapping record on first use; a corner other than 0, 1, 2
    // only creates it. Pairs not yet set are 0.
    void SetMappingCoord(int corner, float u, float v);
    void SetMappingCoords(float u0, float v0, float u1, float v1, float u2, float v2);
    EkMappingCoords* GetMappingCoords() { return mapping; }
    // Replaces the paint (the polygon owns it).
    void SetPaint(EkPolyPaint* p);
    // EkMesh::AddPolygon; the mapping and paint move to the mesh.
    int AddToMesh(EkMesh& mesh);
};
