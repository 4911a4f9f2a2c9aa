// The room's collision side: building and dropping its BSP trees, freezing
// its dynamic objects into static geometry, and tracing segments through
// its portals.
#include "ek/collision/EkBspPolyList.h"
#include "ek/collision/EkBspTree.h"
#include "ek/collision/PhLine.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoom.h"

namespace {
EkBspTree* BuildTree(EkBspPolyList& list)
{
    EkBspTree* tree = new EkBspTree(nullptr);
    tree->SetRoot(list.CreateBspTree(nullptr));
    return tree;
}
} // namespace

EkRoom* EkRoom::TracePortals(const EkCoord3d& from, const EkCoord3d& to, float)
{
    // Nearly every step of a moving point (a particle, a shot) lies clear
    // of the box around the room's portals: the answer is then this room,
    // and the segment query need not be set up at all.
    if (!EkBspTree::ChainMayMeetSegment(portalBsp, from, to))
        return nullptr;
    PhLine line;
    line.start = from;
    line.end = to;
    line.room = this;
    EkRoom* r = line.GetPortalBspCollision();
    return r == this ? nullptr : r;
}

void EkRoom::Freeze()
{
    for (EkObject* o = objects; o; o = o->nextInRoom) {
        bool userNull = false;
        for (EkSrtNode* n = o; n && !userNull; n = n->parent) {
            if (n->IsNull()) {
                EkNull* null = static_cast<EkNull*>(n);
                userNull = null->userData && null->userDataSize != 0;
            }
        }
        if (userNull || !o->GetDynamicBsp())
            continue;
        o->UnlinkDynamic();
        o->dynamicBsp = nullptr; // the tree belongs to the mesh
        o->dynamicBspEnabled = false;
        o->isStatic = true;
    }
    CreateStaticBsp();
}

void EkRoom::CreateStaticBsp()
{
    RemoveStaticBsp();
    EkBspPolyList list;
    for (EkObject* o = objects; o; o = o->nextInRoom)
        if (o->isStatic && o->solid)
            o->AddToBspList(&list);
    for (EkObject* o = portals; o; o = o->nextInRoom)
        if (o->isStatic && o->solid)
            o->AddToBspList(&list);
    staticBsp = BuildTree(list);
}

void EkRoom::CreatePortalBsp()
{
    RemovePortalBsp();
    EkBspPolyList list;
    for (EkObject* o = portals; o; o = o->nextInRoom)
        if (o->isStatic && o->solid && o->GetPortalType() == EK_PORTAL_NORMAL)
            o->AddToBspList(&list);
    portalBsp = BuildTree(list);
}

void EkRoom::CreateDynamicBsp()
{
    for (EkObject* o = objects; o; o = o->nextInRoom)
        if (o->solid && !o->isStatic)
            o->CreateDynamicBsp(false);
}

void EkRoom::RemoveStaticBsp()
{
    delete staticBsp;
    staticBsp = nullptr;
}

void EkRoom::RemovePortalBsp()
{
    delete portalBsp;
    portalBsp = nullptr;
}
