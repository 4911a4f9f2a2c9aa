#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkSRT.h"

class EkSrtNode;
class PhCollidedPolyList;
class PhEdge;
class PhPoint;
class PhPoly;
class PhWorld;

// A triangle mesh with shared corners and edges, kept in its own space
// under `srt`. A mesh made from an object can follow that object's world
// transform (`node`, not owned; it must outlive the mesh's queries).
class PhMesh {
public:
    EkSrtNode* node; // followed node, or NULL for a fixed transform
    EkSRT srt;
    float radius; // largest distance of a corner from the mesh origin
    // Result of the last sphere query.
    float depth;
    EkCoord3d pushNormal;
    PhPoly* polys;
    PhEdge* edges;
    PhPoint* points;
    PhMesh* next; // next mesh of the world
    int polyCount;

    PhMesh();
    // Deletes the next mesh and every triangle, edge and point.
    virtual ~PhMesh();
    PhMesh(const PhMesh&) = delete;
    PhMesh& operator=(const PhMesh&) = delete;

    void AddPoly(float ax, float ay, float az, float bx, float by, float bz, float cx, float cy, float cz);

    // Segment from `from` along `dir`, both in mesh space; two-sided. Only a
    // crossing nearer than the world's current result counts; a hit replaces
    // the world's result value and normal (in world axes).
    int GetCollision(const EkCoord3d& from, const EkCoord3d& dir, PhWorld* world);
    // Sphere at `centre` (mesh space) with a world radius: the deepest
    // penetration of a face, edge or corner in `depth`, its push normal (from
    // the obstacle towards the centre, world axes) in `pushNormal`.
    int GetCollision(const EkCoord3d& centre, float radius);
    // The box is an EkSRT in world space whose rows are its half-axes and
    // whose pos is its centre.
    int GetCollision(const EkSRT& box);
    // An entry in `list` for every triangle the box overlaps.
    void GetCollisionList(const EkSRT& box, PhCollidedPolyList* list);

    // World point or direction into mesh space and back.
    EkCoord3d ToMeshPoint(const EkCoord3d& p) const;
    EkCoord3d ToMeshDir(const EkCoord3d& d) const;
    EkCoord3d ToWorldDir(const EkCoord3d& d) const;

protected:
    friend class PhWorld;
    void RefreshSrt();

private:
    PhPoint* FindOrAddPoint(float x, float y, float z);
    PhEdge* FindOrAddEdge(PhPoint* a, PhPoint* b);
    // The box in mesh space (unit axes, half extents); false when the
    // bounding pre-test already rules out every triangle.
    bool PrepareBox(const EkSRT& box, EkCoord3d& centre, EkCoord3d axes[3], float half[3]);
    static bool BoxOverlaps(const PhPoly* p, const EkCoord3d& centre, const EkCoord3d axes[3],
                            const float half[3]);
};
