#pragma once
#include "ek/scene/math/EkCoord3d.h"

#include <cstdint>

class EkSRT;
class PhCollidedPolyList;
class PhMesh;

// A list of physics meshes queried together. Owns its meshes.
class PhWorld {
public:
    PhMesh* meshes;
    EkCoord3d normal; // normal of the last result, world axes
    // Segment query: fraction of the nearest hit. Sphere query: the largest
    // penetration.
    float value;
    PhMesh* hitMesh; // mesh of the sphere-query result
    uint32_t reserved;

    PhWorld();
    virtual ~PhWorld();
    PhWorld(const PhWorld&) = delete;
    PhWorld& operator=(const PhWorld&) = delete;

    // Links the mesh at the head; the world owns it from then on.
    void AddMesh(PhMesh* mesh);

    // Segment from `from` to `from + dir`: 1 on a hit, with `value` and
    // `normal` of the nearest one.
    int GetCollision(EkCoord3d from, EkCoord3d dir);
    // 1 when the sphere touches a mesh, with the deepest penetration in
    // `value`, its push normal (towards the centre) in `normal` and its mesh.
    int GetCollision(const EkCoord3d& centre, float radius);
    // The box is an EkSRT whose rows are its half-axes and whose pos is its
    // centre. 1 when any triangle overlaps.
    int GetCollision(const EkSRT& box);
    // Every overlapping triangle as a new list the caller owns; NULL when
    // nothing overlaps.
    PhCollidedPolyList* GetCollisionList(const EkSRT& box);
};
