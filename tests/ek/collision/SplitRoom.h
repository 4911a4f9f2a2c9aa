#pragma once
// A room with a hand-made static BSP for the queries' walk across a
// splitting plane.
#include "ek/TestWorld.h"
#include "ek/collision/EkBspNode.h"
#include "ek/collision/EkBspNodePoly.h"
#include "ek/collision/EkBspTree.h"

namespace ektest {

// A node triangle V0, V1, V2 lying in its node's plane, as a BSP stores it.
inline EkBspNodePoly* NodeTriangle(const EkCoord3d& v0, const EkCoord3d& v1, const EkCoord3d& v2)
{
    EkBspNodePoly* p = new EkBspNodePoly;
    p->corner = v0;
    p->edge1 = v1 - v0;
    p->edge2 = v2 - v1;
    p->areaNormal = p->edge1.Cross(p->edge2);
    p->normal = p->areaNormal;
    p->normal.Normalize();
    return p;
}

// A node of the plane x = x0 holding one upright triangle around (x0, 0, 0).
inline EkBspNode* PlaneNode(float x0)
{
    EkBspNode* n = new EkBspNode;
    n->normal = EkCoord3d(1, 0, 0);
    n->point = EkCoord3d(x0, 0, 0);
    n->polys = NodeTriangle(EkCoord3d(x0, -1, -1), EkCoord3d(x0, 1, -1), EkCoord3d(x0, 0, 1));
    return n;
}

// A room whose static BSP splits at x = 0 (its own triangle far away) with
// a triangle at x = -0.3 behind the splitter and one at x = 5 in front.
struct SplitRoom {
    ektest::TestWorld w;
    EkRoom* room = w.world->CreateRoom();
    EkBspNode* behind;

    SplitRoom()
    {
        EkBspNode* root = new EkBspNode;
        root->normal = EkCoord3d(1, 0, 0);
        root->point = EkCoord3d(0, 0, 0);
        root->polys = NodeTriangle(EkCoord3d(0, 100, -1), EkCoord3d(0, 102, -1), EkCoord3d(0, 101, 1));
        root->back = behind = PlaneNode(-0.3f);
        root->front = PlaneNode(5.0f);
        room->staticBsp = new EkBspTree;
        room->staticBsp->root = root;
    }
};


} // namespace ektest
