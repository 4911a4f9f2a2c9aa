/*
 * Creates a projector for a body's ground shadow, checks that the world still has it, and aims it
 * afresh on each call. Place sums the pull of the room's lights into one direction, casts a line
 * along it to the static ground, then sizes and turns the projector to cover the body's box.
 */
#include "voengine/objects/VoGroundShadow.h"

#include "ek/collision/PhLine.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/math/EkSRT.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"

#include <cmath>

namespace vo_ground_shadow {

namespace {
constexpr float kPi = 3.14159265358979f;
}

EkProjector* Make(EkWorld* world, GtTexture* texture)
{
    if (!world || !texture)
        return nullptr;
    EkProjector proto;
    proto.useAngles = true;
    proto.enabled = true;
    proto.SetColor(1.0f, 1.0f, 1.0f);
    proto.SetPartial();
    proto.SetTexture(texture);
    return proto.AddToRoom(world);
}

bool Holds(EkWorld* world, const EkProjector* projector)
{
    if (!world || !projector)
        return false;
    // The world is itself a room, so its own projectors are searched first and then its room list.
    // The projector is only compared, never dereferenced, so a pointer to a deleted one may be
    // passed.
    for (EkRoom* r = world; r; r = r == world ? world->rooms : r->nextRoom)
        for (EkProjector* p = r->projectors; p; p = p->next)
            if (p == projector)
                return true;
    return false;
}

bool Place(EkProjector& shadow, EkRoom* room, const EkSRT& w, const EkCoord3d& h)
{
    // Disabled up front, so each early return below leaves no shadow showing.
    shadow.enabled = false;
    if (!room)
        return false;
    // Away from the lights in reach, each weighted by how deep inside its
    // range the body is.
    EkCoord3d L;
    bool lit = false;
    for (EkLight* light = room->GetNextLight(nullptr); light; light = room->GetNextLight(light)) {
        if (!light->on)
            continue;
        // Brings light->world up to date before its position is read.
        light->GetWorldRelation();
        const EkCoord3d d = w.pos - light->world.pos;
        const float sq = d.LengthSq();
        // Zero distance is skipped too, since the weight below divides by the length.
        if (sq > light->range * light->range || sq <= 0.0f)
            continue;
        const float len = std::sqrt(sq);
        // The unit direction away from the light times the depth inside its range: range 10 at
        // distance 4 adds a vector of length 6.
        L += d * ((light->range - len) / len);
        lit = true;
    }
    // Lights on opposite sides can cancel out to length zero, which leaves no direction; the
    // negated test also rejects a NaN.
    const float lenL = std::sqrt(L.LengthSq());
    if (!lit || !(lenL > 0.0f))
        return false;
    L = L * (kReach / lenL);
    PhLine ground;
    ground.start = w.pos;
    ground.end = w.pos + L;
    ground.room = room;
    ground.testDynamic = false;
    if (!ground.GetBspCollision())
        return false;
    shadow.enabled = true;
    shadow.SetRoom(room);
    shadow.position = w.pos;
    shadow.angles.FromDirection(L);
    // A hit at t = 0.5 gives 0.5 * 4 + 0.5 = 2.5.
    shadow.depth = ground.t * kReach + kMargin;

    // The texture turns with the body's heading about the light axis.
    EkMatrixRot P;
    P.RotateByAxisRot(shadow.angles);
    const EkMatrixRot& body = w;
    EkMatrixRot inP = body;
    inP.ConvertToBase(P);
    // The body's third axis, seen in the projector's frame, gives the turn about the light axis.
    const float roll = std::atan2(inP.row2.x, inP.row2.y) + kPi;
    P.RotateByVector(L * (1.0f / kReach), roll);
    shadow.angles.FromMatrixRot(P);
    // P is rebuilt from the stored angles, so the extents below are measured on the axes the
    // projector will really use.
    P.FromAxisRot(shadow.angles);

    // Half the box's extent along an axis: each half extent counts by how far its body axis lines
    // up with that axis.
    auto across = [&](const EkCoord3d& axis) {
        return std::fabs(axis.Dot(body.row0)) * h.x + std::fabs(axis.Dot(body.row1)) * h.y +
               std::fabs(axis.Dot(body.row2)) * h.z;
    };
    shadow.width = across(P.row0);
    shadow.height = across(P.row1);
    const float m = std::fmax(shadow.width, shadow.height);
    // Starts the projector further back by the larger extent and deepens it by the same amount, so
    // its far end stays put.
    shadow.position = shadow.position - P.row2 * m;
    shadow.depth += m;
    return true;
}

} // namespace vo_ground_shadow
