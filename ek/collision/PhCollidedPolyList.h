#pragma once
#include "ek/scene/math/EkCoord3d.h"

class PhCollidedPoly;
class PhOBB;
class PhSphere;

// The triangles one query touched, and the summary of the last push-out
// pass over them. Owns its entries.
class PhCollidedPolyList {
public:
    PhCollidedPoly* head;
    int count;
    int touchedCount;
    EkCoord3d normal; // face of the nearest crossing found by GetCollision(from, to)
    float t;          // its fraction of the segment
    float deepest;
    float shallowest;
    EkCoord3d deepestDir;
    EkCoord3d shallowestDir;
    PhCollidedPoly* deepestPoly;
    PhCollidedPoly* shallowestPoly;

    PhCollidedPolyList();
    virtual ~PhCollidedPolyList();
    // Lists are never copied: a copy would share the entries.
    PhCollidedPolyList(const PhCollidedPolyList&) = delete;
    PhCollidedPolyList& operator=(const PhCollidedPolyList&) = delete;

    // The first crossing of a collected face from outside along the segment:
    // sets `normal` and `t`.
    bool GetCollision(const EkCoord3d& from, const EkCoord3d& to);
    // Sum of the entries' normals, normalised; zero for an empty list or
    // normals that cancel.
    EkCoord3d GetAvgNormal();
    // Re-tests the entries against a moved sphere or box: without keep, 1 at
    // the first touch; with keep, the untouched entries are dropped when at
    // least one still touches.
    int GetCollision(PhSphere& sphere, bool keep);
    int GetCollision(PhOBB& box, bool keep);

    // Push-out: per entry the depth, direction (towards the obstacle) and
    // contact point that free the body; 1 when any entry touches.
    int GetCollisionAndBestFree(PhSphere& sphere);
    int GetCollisionAndBestFree(PhOBB& box);
    // Per overlapped entry, the fraction of `move` after which the box is
    // free of it; with keep the others are dropped. 1 when any overlaps.
    int GetCollisionAndFree(PhOBB& box, bool keep, const EkCoord3d& move);
    // The same against the entries' planes only.
    int GetPlaneCollisionAndFree(PhOBB& box, const EkCoord3d& move);

    // Deletes every entry whose `touched` is false.
    void DeleteUntouched();
    // Summary reset at the start of a push-out pass.
    void ResetSummary();
    // Records one entry's result in the summary (ties keep the earlier).
    void AddResult(PhCollidedPoly* entry, float result, const EkCoord3d& dir);
};
