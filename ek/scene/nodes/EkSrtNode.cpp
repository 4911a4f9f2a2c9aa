/*
 * Links nodes into a tree, derives each world transform from the local one and passes commands
 * down the subtree. A change travels down at once, but only as cleared marks; the computing waits
 * for GetWorldRelation, which climbs to the ancestors first and then checks what it last saw of
 * its parent. SetParent rewrites the local transform so that the world survives a change of links,
 * while linking and unlinking keep the ancestors' switch counts in step. Virtual methods such as
 * Hide and SetColor do nothing to the node itself here and just hand the call on to the children.
 */
#include "ek/scene/nodes/EkSrtNode.h"

#include "ek/scene/anim/EkAnimFrame.h"
#include "ek/scene/util/EkList.h"
#include "ek/scene/math/EkPosition.h"

#include <cassert>
#include <cfloat>
#include <cstring>

// One counter serves all nodes. CalcHashValue increments it before use, so the first generation
// handed out is 1 and 0 stays free to mean none.
uint64_t EkSrtNode::lastGeneration = 0;

namespace {
uint32_t Bits(float f)
{
    uint32_t u;
    memcpy(&u, &f, sizeof u);
    return u;
}

// Bits are compared instead of values: 0.0f and -0.0f count as different, while a NaN with the
// same bits equals itself and does not look like a change at each recomputation.
bool SameBits(const EkCoord3d& a, const EkCoord3d& b)
{
    return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

// Also covers scale and invScaleSq, which HashOf leaves out: a change in those alone gives the
// same stamp but a new generation.
bool SameBits(const EkSRT& a, const EkSRT& b)
{
    return SameBits(a.row0, b.row0) && SameBits(a.row1, b.row1) && SameBits(a.row2, b.row2) &&
           SameBits(a.pos, b.pos) && Bits(a.scale) == Bits(b.scale) && Bits(a.invScaleSq) == Bits(b.invScaleSq);
}
} // namespace

EkSrtNode::EkSrtNode()
    : parent(nullptr), firstChild(nullptr), nextSibling(nullptr), prevSibling(nullptr), rotationMode(ROT_MATRIX),
      nodeScale(1.0f), noDescend(true), room(nullptr), relationStamp(0), parentStamp(0), stamp(0), worldKnown(false),
      generation(0), parentGeneration(0), relationGeneration(0), relationSelfGeneration(0)
{
    axisRot.order = 0;
    SetMatrixRotation();
}

// Children are not deleted but handed to this node's parent. The derived part is already gone
// here, so this node's NewParent and WorldChanged run in their base versions.
EkSrtNode::~EkSrtNode()
{
    UnlinkFromHierarchy();
}

void EkSrtNode::DeleteHierarchy()
{
    EkSrtNode* c = firstChild;
    while (c) {
        assert(c->parent == this && "a node's children name it their parent");
        // The sibling is read first, since c unlinks and frees itself in the call. With no
        // children left, the destructor has none to pass up.
        EkSrtNode* next = c->nextSibling;
        c->DeleteHierarchy();
        c = next;
    }
    delete this;
}

void EkSrtNode::ForgetWorld()
{
    // A node whose world is unknown has none known below it.
    if (!worldKnown)
        return;
    worldKnown = false;
    WorldChanged();
    ForgetWorldBelow();
}

void EkSrtNode::ForgetWorldBelow()
{
    for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
        c->ForgetWorld();
}

void EkSrtNode::NotifyChange()
{
    ForgetWorld();
    // Makes this node compute its world from the local transform again. Nodes below keep their
    // stamps and recompute only if this world ends up with another stamp or generation.
    stamp = 0;
    relationStamp = 0;
    relationGeneration = 0;
}

int EkSrtNode::HashOf(const EkSRT& w)
{
    // Unsigned arithmetic wraps modulo 2^32, so overflow is well defined. An identity rotation at
    // the origin gives (11 + 23 + 43) * 0x3F800000, which wraps to 427819008.
    uint32_t h = 11u * Bits(w.row0.x) + 13u * Bits(w.row0.y) + 17u * Bits(w.row0.z) + 19u * Bits(w.row1.x) +
                 23u * Bits(w.row1.y) + 29u * Bits(w.row1.z) + 31u * Bits(w.row2.x) + 37u * Bits(w.row2.y) +
                 43u * Bits(w.row2.z) + 3u * Bits(w.pos.x) + 5u * Bits(w.pos.y) + 7u * Bits(w.pos.z);
    return int32_t(h);
}

void EkSrtNode::CalcHashValue()
{
    stamp = HashOf(world);
    generation = ++lastGeneration;
    WorldChanged();
    ForgetWorldBelow();
}

void EkSrtNode::ForgetRelation()
{
    relationStamp = 0;
    relationGeneration = 0;
}

EkSrtNode::Placement EkSrtNode::SavePlacement() const
{
    // The local transform and the parent's stamps are not included, so a caller that alters
    // localPos or the rotation in between must put those back itself.
    Placement p;
    p.world = world;
    p.relation = relation;
    p.stamp = stamp;
    p.relationStamp = relationStamp;
    p.generation = generation;
    p.relationGeneration = relationGeneration;
    p.relationSelfGeneration = relationSelfGeneration;
    return p;
}

void EkSrtNode::RestorePlacement(const Placement& p)
{
    world = p.world;
    relation = p.relation;
    stamp = p.stamp;
    relationStamp = p.relationStamp;
    generation = p.generation;
    relationGeneration = p.relationGeneration;
    relationSelfGeneration = p.relationSelfGeneration;
    // Whatever hangs below follows the world put back, and so does what
    // this node's owner keeps of its world.
    WorldChanged();
    ForgetWorldBelow();
}

void EkSrtNode::ResetTracking()
{
    ForgetWorldBelow();
    relationStamp = parentStamp = stamp = 0;
    worldKnown = false;
    WorldChanged();
    // With generation 0 the next GetWorldRelation calls CalcHashValue even when the bits match, so
    // nodes below that saw an older generation compute again.
    generation = parentGeneration = relationGeneration = relationSelfGeneration = 0;
}

void EkSrtNode::ValidateRelation(EkSrtNode* other)
{
    // Both worlds must be current at this point, because the values recorded are the ones they
    // have now.
    relationStamp = other->stamp;
    relationGeneration = other->generation;
    relationSelfGeneration = generation;
}

bool EkSrtNode::GetWorldRelation()
{
    if (worldKnown && stamp != 0 && generation != 0)
        return false;
    int old = stamp;
    if (parent) {
        // The climb ends at the top or at the first node already known. If this node's own stamp
        // stands and the parent still shows the stamp and generation last seen, the old world
        // holds and only the mark is renewed.
        parent->GetWorldRelation();
        if (stamp != 0 && generation != 0 && parent->stamp == parentStamp &&
            parent->generation == parentGeneration) {
            worldKnown = parent->worldKnown;
            return false;
        }
        parentStamp = parent->stamp;
        parentGeneration = parent->generation;
    } else if (stamp != 0 && generation != 0) {
        worldKnown = true;
        return false;
    }

    // Kept to tell a real change from a recomputation that ends in the same bits, as after a
    // NotifyChange without a move.
    EkSRT before = world;
    EkMatrixRot r;
    GetRotation(r);
    if (parent) {
        world.InheritParentSRT(parent->world, r, localPos);
    } else {
        world.CopyMatrixRot(r);
        world.pos = localPos;
    }

    // Generation 0 means never stamped, so the old contents prove nothing and a generation is
    // given even if the bits agree.
    if (generation == 0 || !SameBits(before, world)) {
        CalcHashValue();
        relationStamp = 0;
        relationGeneration = 0;
    } else {
        // Same bits: the children keep what they computed.
        stamp = HashOf(world);
        if (stamp != old)
            relationStamp = 0;
    }
    // A world that hashes to 0 is computed anew every time, as is one
    // below such a node.
    worldKnown = stamp != 0 && (!parent || parent->worldKnown);
    return true;
}

bool EkSrtNode::GetNodeRelation(EkSrtNode* other)
{
    GetWorldRelation();
    other->GetWorldRelation();
    // The test for 0 is needed because a forgotten relation has both fields cleared, and two zero
    // stamps would otherwise match.
    if (relationStamp == other->stamp && relationGeneration != 0 && relationGeneration == other->generation &&
        relationSelfGeneration == generation)
        return false;
    relation = world;
    relation.ConvertToBase(other->world);
    relation.pos = world.pos.InverseTransform(other->world);
    ValidateRelation(other);
    return true;
}

void EkSrtNode::SetMatrixRotation()
{
    // None of the three mode setters marks the node as changed, so NotifyChange must follow. Each
    // resets only the rotation of its own mode and leaves nodeScale and localPos alone.
    rotationMode = ROT_MATRIX;
    localRot.Reset();
}

void EkSrtNode::SetAxisRotation()
{
    rotationMode = ROT_AXIS;
    axisRot.x = axisRot.y = axisRot.z = 0.0f;
}

void EkSrtNode::SetQuatRotation()
{
    rotationMode = ROT_QUAT;
    quat.Reset();
}

void EkSrtNode::GetRotation(EkMatrixRot& out) const
{
    switch (rotationMode) {
    case ROT_AXIS:
        out.FromAxisRot(axisRot, nodeScale);
        break;
    case ROT_QUAT:
        out.FromQuat(quat, nodeScale);
        break;
    default:
        // The matrix is used as it is: nodeScale acts in the axis and quaternion modes only.
        out = localRot;
        break;
    }
}

void EkSrtNode::FromFrame(const EkAnimFrame& frame)
{
    localPos = frame.pos;
    // The frame's rotation is a quaternion, so a node in axis mode switches to matrix mode and its
    // angles are no longer read. The caller has to call NotifyChange.
    if (rotationMode == ROT_QUAT) {
        quat = frame.quat;
    } else {
        rotationMode = ROT_MATRIX;
        localRot.FromQuat(frame.quat);
    }
}

void EkSrtNode::SetParent(EkSrtNode* p)
{
    // The world must be read before relinking, while the old parent is still there to compute it
    // from. It then becomes the local transform, converted to the new parent's frame if there is
    // one: under an unrotated, unscaled parent at x = 5, a node at world x = 7 gets localPos.x =
    // 2.
    GetWorldRelation();
    LinkAsChildOf(p);
    localRot = world;
    localPos = world.pos;
    if (parent) {
        parent->GetWorldRelation();
        localRot.ConvertToBase(parent->world);
        localPos = localPos.InverseTransform(parent->world);
    }
}

void EkSrtNode::NewParent(EkSrtNode*) {}

// p must not lie below this node, or the walks along parent would never end. Passing the node
// itself leaves it without a parent, as null does. A new child goes to the front of the list.
void EkSrtNode::LinkAsChildOf(EkSrtNode* p)
{
    NewParent(parent);
    UnlinkFromParent();
    if (p == this)
        return;
    parent = p;
    if (p) {
        EkListPushFront(p->firstChild, this, &EkSrtNode::nextSibling, &EkSrtNode::prevSibling);
        if (bspSwitches > 0)
            p->AddBspSwitches(bspSwitches);
    }
    assert(!nextSibling || (nextSibling->prevSibling == this && nextSibling->parent == parent));
}

void EkSrtNode::UnlinkFromParent()
{
    // A new parent (or none) must never reuse what the old one said.
    ForgetWorld();
    parentStamp = 0;
    parentGeneration = 0;
    if (!parent)
        return;
    NewParent(nullptr);
    // A child is its parent's first or follows a sibling of the same parent.
    assert(prevSibling ? prevSibling->nextSibling == this && prevSibling->parent == parent
                       : parent->firstChild == this);
    assert(!nextSibling || nextSibling->prevSibling == this);
    EkListRemove(parent->firstChild, this, &EkSrtNode::nextSibling, &EkSrtNode::prevSibling);
    // Must run while parent is still set, since every ancestor's count drops: unlinking a subtree
    // with 3 switching nodes lowers each by 3.
    if (bspSwitches > 0)
        parent->AddBspSwitches(-bspSwitches);
    parent = nullptr;
}

void EkSrtNode::UnlinkFromChildren()
{
    while (firstChild)
        firstChild->SetParent(nullptr);
}

void EkSrtNode::UnlinkFromHierarchy()
{
    // SetParent takes the first child off the list each time, so the loop ends. The children's
    // order is reversed on the way: A, B, C arrive as C, B, A.
    while (firstChild)
        firstChild->SetParent(parent);
    UnlinkFromParent();
}

void EkSrtNode::CopyTransformTo(EkSrtNode& to) const
{
    // Links, room, switch counts and change tracking are not copied. A new node has stamp 0, so
    // its copied world is recomputed at the first GetWorldRelation.
    to.rotationMode = rotationMode;
    to.localPos = localPos;
    to.localRot = localRot;
    to.nodeScale = nodeScale;
    to.axisRot = axisRot;
    to.quat = quat;
    to.noDescend = noDescend;
    to.relation = relation;
    to.world = world;
}

void EkSrtNode::HandOverPlace(EkSrtNode& to)
{
    // This node stays linked until its children have moved, so that their
    // world placement is read from a whole chain.
    GetWorldRelation();
    // LinkAsChildOf leaves the local transform of `to` alone, where SetParent would rewrite it.
    // That transform must be in place already, because moving the children reads the world of
    // `to`.
    to.LinkAsChildOf(parent);
    while (firstChild)
        firstChild->SetParent(&to);
    UnlinkFromParent();
}

void EkSrtNode::PlaceDuplicate(EkSrtNode* copy, EkSrtNode* newParent, bool recurse, const char* suffix)
{
    if (newParent) {
        copy->SetParent(newParent);
        // SetParent has just fitted the copy's local transform to its former world, so it is
        // overwritten with this node's.
        copy->localPos = localPos;
        copy->localRot = localRot;
        copy->NotifyChange();
    }
    // The base Duplicate makes nothing, so a child type without its own version is left out of the
    // copy.
    if (recurse)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->Duplicate(copy, recurse, suffix);
}

void EkSrtNode::SetRoom(EkRoom* r, bool recurse)
{
    room = r;
    if (recurse)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->SetRoom(r, true);
}

bool EkSrtNode::ApplyAnim(int thread1, int thread2, float blend, float t1, float t2, bool recurse)
{
    bool result = true;
    if (recurse) {
        // With recurse the call also runs along the siblings that follow, and noDescend holds back
        // only the children. The call stands before `&& result` so that an earlier false does not
        // skip it.
        if (nextSibling)
            result = nextSibling->ApplyAnim(thread1, thread2, blend, t1, t2, true) && result;
        if (!noDescend && firstChild)
            result = firstChild->ApplyAnim(thread1, thread2, blend, t1, t2, true) && result;
    }
    return result;
}

bool EkSrtNode::ApplyAnim(int thread1, int thread2, float blend, float t, bool recurse)
{
    bool result = true;
    if (recurse) {
        if (nextSibling)
            result = nextSibling->ApplyAnim(thread1, thread2, blend, t, true) && result;
        if (!noDescend && firstChild)
            result = firstChild->ApplyAnim(thread1, thread2, blend, t, true) && result;
    }
    return result;
}

bool EkSrtNode::ApplyAnim(int thread, float t, bool recurse)
{
    bool result = true;
    if (recurse) {
        if (nextSibling)
            result = nextSibling->ApplyAnim(thread, t, true) && result;
        if (!noDescend && firstChild)
            result = firstChild->ApplyAnim(thread, t, true) && result;
    }
    return result;
}

EkAnim* EkSrtNode::GetAnim()
{
    return nullptr;
}

EkNull* EkSrtNode::GetLimb(int n)
{
    // Depth first: a child's whole subtree is searched before its next sibling, and the first limb
    // found wins.
    for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
        if (EkNull* limb = c->GetLimb(n))
            return limb;
    return nullptr;
}

void EkSrtNode::Hide(bool recurse)
{
    // Of the base versions here, noDescend stops Hide, Unhide, SetVampireMode and ApplyAnim;
    // SetRoom, SetColor and CalcBox, among others, go on below it.
    if (recurse && !noDescend)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->Hide(true);
}

void EkSrtNode::Unhide(bool recurse)
{
    if (recurse && !noDescend)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->Unhide(true);
}

void EkSrtNode::CreateDynamicBsp(bool recurse)
{
    if (recurse)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->CreateDynamicBsp(recurse);
}

// Each switching node below switches only itself: the list already holds
// every one of the subtree.
void EkSrtNode::EnableDynamicBsp(bool recurse)
{
    // The count includes this node when bspSwitchSelf is set: a count of 1 then means none below,
    // and no list is made.
    if (recurse && bspSwitches > (bspSwitchSelf ? 1 : 0))
        for (EkSrtNode* n : BspSwitchesBelow())
            n->EnableDynamicBsp(false);
}

void EkSrtNode::DisableDynamicBsp(bool recurse)
{
    if (recurse && bspSwitches > (bspSwitchSelf ? 1 : 0))
        for (EkSrtNode* n : BspSwitchesBelow())
            n->DisableDynamicBsp(false);
}

const std::vector<EkSrtNode*>& EkSrtNode::BspSwitchesBelow()
{
    if (!bspSwitchList)
        bspSwitchList = std::make_unique<std::vector<EkSrtNode*>>();
    // Link changes only mark the list stale, so it may hold pointers to removed nodes until this
    // rebuild. Read it through this method only.
    if (bspSwitchListStale) {
        bspSwitchList->clear();
        for (const EkSrtNode* c = firstChild; c; c = c->nextSibling)
            if (c->bspSwitches > 0)
                c->GatherBspSwitches(*bspSwitchList);
        bspSwitchListStale = false;
    }
    assert(bspSwitchList->size() == std::size_t(bspSwitches - (bspSwitchSelf ? 1 : 0)));
    return *bspSwitchList;
}

void EkSrtNode::GatherBspSwitches(std::vector<EkSrtNode*>& out) const
{
    if (bspSwitchSelf)
        out.push_back(const_cast<EkSrtNode*>(this));
    if (bspSwitches > (bspSwitchSelf ? 1 : 0))
        for (const EkSrtNode* c = firstChild; c; c = c->nextSibling)
            if (c->bspSwitches > 0)
                c->GatherBspSwitches(out);
}

void EkSrtNode::CountAsBspSwitch(bool counted)
{
    // A repeated call must not count twice, or the totals would no longer match the list.
    if (counted == bspSwitchSelf)
        return;
    bspSwitchSelf = counted;
    AddBspSwitches(counted ? 1 : -1);
}

void EkSrtNode::AddBspSwitches(int delta)
{
    for (EkSrtNode* n = this; n; n = n->parent) {
        n->bspSwitches += delta;
        n->bspSwitchListStale = true;
        assert(n->bspSwitches >= 0);
    }
}

void EkSrtNode::CreateLoadedEntity(EkLoadedScene*, int) {}

EkSrtNode* EkSrtNode::Duplicate(EkSrtNode*, bool, const char*)
{
    return nullptr;
}

void EkSrtNode::CalcBox(EkCoord3d& halfSize, EkCoord3d& centre, bool recurse)
{
    // The box starts inverted so that the first point sets both limits. Limits of -1 and 3 on an
    // axis give centre 1 and half size 2; an untouched box gives centre 0.
    EkCoord3d max(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    EkCoord3d min(FLT_MAX, FLT_MAX, FLT_MAX);
    CalcBox(max, min, recurse, true);
    // In double: the empty box (max -FLT_MAX, min FLT_MAX) must give a half
    // size of -FLT_MAX, not an overflow to -inf.
    auto half = [](float a, float b) { return float((double(a) - double(b)) / 2.0); };
    auto mid = [](float a, float b) { return float((double(a) + double(b)) / 2.0); };
    centre = EkCoord3d(mid(min.x, max.x), mid(min.y, max.y), mid(min.z, max.z));
    halfSize = EkCoord3d(half(max.x, min.x), half(max.y, min.y), half(max.z, min.z));
}

void EkSrtNode::CalcBox(EkCoord3d& max, EkCoord3d& min, bool recurse, bool)
{
    // Adds no extent of its own: it refreshes the world and lets the children widen max and min.
    GetWorldRelation();
    if (recurse)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->CalcBox(max, min, recurse, false);
}

bool EkSrtNode::IsObject()
{
    return false;
}

bool EkSrtNode::IsNull()
{
    return false;
}

bool EkSrtNode::IsLight()
{
    return false;
}

void EkSrtNode::SetVampireMode(EK_VAMPIREMODE mode, bool recurse)
{
    if (recurse && !noDescend)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->SetVampireMode(mode, true);
}

void EkSrtNode::SetObjectID(unsigned int id, bool recurse)
{
    if (recurse)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->SetObjectID(id, recurse);
}

void EkSrtNode::SetXRay(EkColorFltA& colour, bool recurse)
{
    if (recurse)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->SetXRay(colour, recurse);
}

void EkSrtNode::SetColor(EkColorFltA& colour, bool recurse)
{
    if (recurse)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->SetColor(colour, recurse);
}

EkRoom* EkSrtNode::TraceRoomFromRoot()
{
    if (!parent)
        return room;
    // This refreshes the parent's world as well, so both ends of the segment are current. The
    // trace begins with the top node's room; the room fields of the nodes below it are not read.
    GetWorldRelation();
    EkPosition p;
    p = parent->world.pos;
    p.room = parent->TraceRoomFromRoot();
    p.SetPosAndTracePortals(world.pos, 0.0f);
    return p.room;
}
