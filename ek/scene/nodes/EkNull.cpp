/*
 * Moves nulls in and out of rooms, copies them, and bends a two-bone chain towards a target. A
 * null with a blueprint stays out of rooms: AddToRoom puts a clone in instead. Without a
 * blueprint, AddToRoom hands everything to a new null and empties this one, so callers must go on
 * with the returned pointer. For the chain, PrepIKControlPoint measures the present pose,
 * SetControlPointData names the target and pole, and AlignToControlPoint uses both to rewrite the
 * local rotations of the parent and grandparent.
 */
#include "ek/scene/nodes/EkNull.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/util/EkList.h"
#include "ek/scene/file/EkLoadedNull.h"
#include "ek/scene/nodes/EkRoom.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {
// Leaves a zero vector as it is instead of dividing by zero.
EkCoord3d SafeNormalize(EkCoord3d v)
{
    if (v.LengthSq() > 0.0f)
        v.Normalize();
    return v;
}

float Length(const EkCoord3d& v)
{
    return std::sqrt(v.LengthSq());
}

// Any unit vector perpendicular to u.
EkCoord3d Perpendicular(const EkCoord3d& u)
{
    // The axis must not be nearly parallel to u, or almost nothing is left after the projection.
    // For u = (1, 0, 0) the Y axis is taken and comes out unchanged.
    EkCoord3d a = std::fabs(u.x) < 0.9f ? EkCoord3d(1.0f, 0.0f, 0.0f) : EkCoord3d(0.0f, 1.0f, 0.0f);
    return SafeNormalize(a - u * a.Dot(u));
}
} // namespace

EkNull::EkNull() : nextInRoom(nullptr), prevInRoom(nullptr)
{
    ResetMembers();
}

EkNull::~EkNull()
{
    if (room)
        DetachFromRoom();
    if (blueprint) {
        EkBlueprint* b = blueprint;
        // Cleared before the delete, so code run by the blueprint's destructor finds no blueprint
        // here.
        blueprint = nullptr;
        delete b;
    }
    delete[] userData;
    userData = nullptr;
}

// Drops pointers without freeing what they own, so user data and name texts must be handed over or
// freed beforehand, as AddToRoom does.
void EkNull::ResetMembers()
{
    room = nullptr;
    SetAxisRotation();
    name.Clear();
    // Reset while the links still say who hangs below.
    ResetTracking();
    parent = firstChild = nextSibling = prevSibling = nullptr;
    blueprint = nullptr;
    limb = 0;
    userDataSize = 0;
    userData = nullptr;
    lowerLength = upperLength = 0.0f;
    for (int i = 0; i < 4; ++i)
        ikJoint[i] = ikRoot[i] = 0.0f;
    hasControlPoint = false;
    target = nullptr;
    pole = EkCoord3d();
    poleNode = nullptr;
}

void EkNull::CopyIKFrom(const EkNull& o)
{
    limb = o.limb;
    lowerLength = o.lowerLength;
    upperLength = o.upperLength;
    for (int i = 0; i < 4; ++i) {
        ikJoint[i] = o.ikJoint[i];
        ikRoot[i] = o.ikRoot[i];
    }
    hasControlPoint = o.hasControlPoint;
    target = o.target;
    pole = o.pole;
    poleNode = o.poleNode;
}

void EkNull::SetUserData(const void* data, int n)
{
    char* copy = nullptr;
    if (data && n > 0) {
        // Copied before the old buffer is deleted, so data may lie inside that buffer.
        copy = new char[size_t(n)];
        memcpy(copy, data, size_t(n));
    }
    delete[] userData;
    userData = copy;
    userDataSize = copy ? n : 0;
}

void EkNull::DetachFromRoom()
{
    if (!room)
        return;
    EkListRemove(room->nulls, this, &EkNull::nextInRoom, &EkNull::prevInRoom);
    room = nullptr;
}

int EkNull::AttachToRoom(EkRoom* r)
{
    // Refusal is the only case that returns 0; a NULL room just detaches and still returns 1.
    if (blueprint)
        return 0;
    DetachFromRoom();
    room = r;
    if (r)
        EkListPushFront(r->nulls, this, &EkNull::nextInRoom, &EkNull::prevInRoom);
    return 1;
}

EkNull* EkNull::AddToRoom(EkRoom* r)
{
    if (blueprint)
        return Clone(r);

    EkNull* n = new EkNull;
    MoveNodeTo(*n);
    n->CopyIKFrom(*this);
    n->userData = userData;
    n->userDataSize = userDataSize;
    // Leaves the buffer with one owner; otherwise both destructors would delete it.
    userData = nullptr;

    // The new null takes this one's place in the hierarchy and the index.
    HandOverPlace(*n);
    PassRecordTo(*n, n->name, n);

    DetachFromRoom();
    n->AttachToRoom(r);
    // Comes last, because it wipes the hierarchy links and the room that the steps above still
    // read.
    ResetMembers();
    return n;
}

EkNull* EkNull::Clone(EkRoom* r)
{
    // The temporary has no blueprint, so AddToRoom takes its moving branch and does not call Clone
    // again. It is left empty, and its destructor frees nothing the result uses.
    EkNull temp;
    CopyPlacementTo(temp);
    temp.CopyIKFrom(*this);
    temp.SetUserData(userData, userDataSize);
    return temp.AddToRoom(r);
}

void EkNull::SetRoom(EkRoom* r, bool recurse)
{
    // A NULL room leaves this null where it is, though the call still goes down to the children.
    if (r && r != room)
        AttachToRoom(r);
    if (recurse)
        for (EkSrtNode* c = firstChild; c; c = c->nextSibling)
            c->SetRoom(r, true);
}

EkNull* EkNull::GetLimb(int n)
{
    if (limb == n)
        return this;
    return EkSrtNode::GetLimb(n);
}

EkBlueprint* EkNull::MakeBlueprint(EkWorld* w)
{
    if (room || !w)
        return nullptr;
    // An existing blueprint is returned as it is, whatever w says.
    if (!blueprint)
        blueprint = new EkBlueprint(this, w);
    return blueprint;
}

void EkNull::CreateLoadedEntity(EkLoadedScene* scene, int reference)
{
    new EkLoadedNull(scene, this, reference);
}

EkSrtNode* EkNull::Duplicate(EkSrtNode* newParent, bool recurse, const char* suffix)
{
    EkNull* d = new EkNull;
    CopyTransformTo(*d);
    d->anim = anim;
    d->ownsAnim = false;
    d->CopyIKFrom(*this);
    d->SetUserData(userData, userDataSize);
    CopyNameTo(*d, suffix);

    // A template of this null's world (a null in no room: of its own
    // template's world, if it is one).
    EkWorld* w = room ? room->GetWorld() : (blueprint ? blueprint->world : nullptr);
    // The duplicate is in no room yet, which MakeBlueprint requires. Being a template, it will
    // later enter rooms through clones.
    if (w)
        d->MakeBlueprint(w);

    PlaceDuplicate(d, newParent, recurse, suffix);
    return d;
}

void EkNull::SetControlPointData(EkSrtNode* t, EkCoord3d p, EkSrtNode* pNode)
{
    if (!t) {
        target = nullptr;
        poleNode = nullptr;
        hasControlPoint = false;
        return;
    }
    target = t;
    pole = p;
    poleNode = pNode;
    hasControlPoint = true;
}

// This null is the chain's end, its parent the joint J and its grandparent the root R. Besides the
// bone lengths, it stores how each bone's Y and Z axes lie relative to the bend plane, so the
// twist about the bone can be rebuilt in another pose.
bool EkNull::PrepIKControlPoint()
{
    EkSrtNode* J = parent;
    if (!J || !J->parent)
        return false;
    EkSrtNode* R = J->parent;
    NotifyChange();
    J->NotifyChange();
    R->NotifyChange();
    GetWorldRelation();
    J->GetWorldRelation();
    R->GetWorldRelation();
    const EkCoord3d& e = world.pos;
    const EkCoord3d& j = J->world.pos;
    const EkCoord3d& r = R->world.pos;

    lowerLength = Length(e - j);
    upperLength = Length(j - r);
    EkCoord3d n = (e - j).Cross(j - r);
    // The cross product's length is both bone lengths times the sine of the bend. Two bones of
    // length 1 fail below a sine of 0.001, two of length 0.1 already below 0.1.
    if (Length(n) < 0.001f)
        return false;
    n.Normalize();

    // A bone's Y and Z axes as components along s = n x bone and n.
    auto axesInBoneFrame = [&n](const EkSrtNode* bone, EkCoord3d along, float out[4]) {
        along.Normalize();
        EkCoord3d s = n.Cross(along);
        out[0] = bone->world.row1.Dot(s);
        out[1] = bone->world.row1.Dot(n);
        out[2] = bone->world.row2.Dot(s);
        out[3] = bone->world.row2.Dot(n);
    };
    axesInBoneFrame(J, e - j, ikJoint);
    axesInBoneFrame(R, j - r, ikRoot);
    return true;
}

void EkNull::AlignToControlPoint()
{
    if (!hasControlPoint || !target)
        return;
    EkSrtNode* J = parent;
    if (!J || !J->parent)
        return;
    EkSrtNode* R = J->parent;
    const float lower = lowerLength;
    const float upper = upperLength;
    // A bone of no length cannot bend (the chain was never measured).
    const float eps = 1.0e-6f * (lower + upper);
    if (!(lower > 0.0f) || !(upper > 0.0f) || !(eps > 0.0f))
        return;

    target->GetWorldRelation();
    GetWorldRelation();
    R->GetWorldRelation();
    J->GetWorldRelation();
    // Positions are taken by value, since R's world is computed anew below.
    const EkCoord3d t = target->world.pos;
    const EkCoord3d r = R->world.pos;
    const EkCoord3d upperNow = J->world.pos - r;

    EkCoord3d D = t - r;
    float d = Length(D);
    EkCoord3d u;
    if (d > eps) {
        u = D * (1.0f / d);
    } else {
        // Target at the root: keep the upper bone's direction.
        u = upperNow.LengthSq() > 0.0f ? SafeNormalize(upperNow) : EkCoord3d(1.0f, 0.0f, 0.0f);
    }
    // Reachable distances only: at most both bones straight, at least the
    // two folded onto each other (never zero, which would divide by zero).
    d = std::fmin(d, lower + upper);
    // Bones of 3 and 2 keep d between 1 and 5.
    d = std::fmax(d, std::fabs(upper - lower));
    d = std::fmax(d, eps);

    EkCoord3d p = pole;
    if (poleNode) {
        poleNode->GetWorldRelation();
        p = pole.Rotate(poleNode->world);
    }
    // Only the part of the pole perpendicular to the root-target line can choose the side to bend
    // to.
    EkCoord3d w = p - u * u.Dot(p);
    if (w.LengthSq() <= eps * eps) {
        // No usable pole: bend towards where the joint is now.
        w = upperNow - u * u.Dot(upperNow);
        if (w.LengthSq() <= eps * eps)
            w = Perpendicular(u);
    }
    w = SafeNormalize(w);

    // By the law of cosines, a is how far along u the joint lies and h how far off that line. With
    // upper 3, lower 4 and d 5, a is 1.8 and h is 2.4.
    float a = (upper * upper + d * d - lower * lower) / (2.0f * d);
    float hh = upper * upper - a * a;
    // A straight chain can give a slightly negative hh through rounding, which would make the root
    // NaN.
    float h = hh > 0.0f ? std::sqrt(hh) : 0.0f;
    EkCoord3d c = u.Cross(w);

    EkMatrixRot& rootRot = R->localRot;
    EkCoord3d upperBone = u * a + w * h;
    EkCoord3d s = SafeNormalize(c.Cross(upperBone));
    rootRot.row0 = upperBone;
    // c takes the part of n in PrepIKControlPoint: lowerBone x upperBone is d * h * c, the same
    // direction. With s built likewise, the stored components restore the measured twist.
    rootRot.row1 = c * ikRoot[1] + s * ikRoot[0];
    rootRot.row2 = c * ikRoot[3] + s * ikRoot[2];

    EkMatrixRot& jointRot = J->localRot;
    EkCoord3d lowerBone = u * d - upperBone;
    EkCoord3d s2 = SafeNormalize(c.Cross(lowerBone));
    jointRot.row0 = lowerBone;
    jointRot.row1 = s2 * ikJoint[0] + c * ikJoint[1];
    jointRot.row2 = s2 * ikJoint[2] + c * ikJoint[3];

    // The first rows still have the length of their bones, and a rotation needs unit rows.
    for (EkMatrixRot* m : {&rootRot, &jointRot}) {
        m->row0 = SafeNormalize(m->row0);
        m->row1 = SafeNormalize(m->row1);
        m->row2 = SafeNormalize(m->row2);
    }

    // The rows are in world space so far. Without a parent, the root's local rotation is already
    // its world one.
    if (R->parent) {
        R->parent->GetWorldRelation();
        rootRot.ConvertToBase(R->parent->world);
    }
    R->NotifyChange();
    // R's new world must be ready before the joint is converted, or the joint would be expressed
    // relative to the old pose.
    R->GetWorldRelation();
    jointRot.ConvertToBase(R->world);
    J->NotifyChange();
}
