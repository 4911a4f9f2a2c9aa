/*
 * Works out and deals explosion damage to actors. Deal collects the targets, then for each one
 * takes the damage from DamageAt, asks Impulse for a push and sends that to the server before
 * processing the damage event. DamageAt and Impulse change no actor themselves, so they can be
 * used apart from Deal.
 */
#include "types/vofx/FxBlast.h"

#include "ek/collision/PhOBB.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <cmath>
#include <vector>

namespace fxblast {
namespace {

constexpr float kFixedPush = 50.0f;
constexpr float kMassPush = 6.0f * 1000.0f * 10.0f;

// A box corner counts as hit when the blast comes from within the outer
// third of the box's half extent.
float Snap(float c, float e)
{
    // An offset beyond the box is pulled back to its face: with a half extent of 3, both 2.5 and 9
    // give 3, while 1 stays 1.
    if (c >= e * (2.0f / 3.0f))
        return e;
    if (c <= -e * (2.0f / 3.0f))
        return -e;
    return c;
}

} // namespace

float DamageAt(const Blast& blast, float d2)
{
    const float r = blast.radius;
    // Written as a negated comparison so that a NaN radius is refused as well.
    if (!(r > 0.0f) || !std::isfinite(r) || !std::isfinite(d2))
        return 0.0f;
    // With maxDamage 80 and radius 2, kInverseSquare gives k = 20, so 80 at the centre and 60 at
    // distance 1; kInverse gives k = 40 and 160 at the centre.
    const float k = blast.form == Form::kInverseSquare ? blast.maxDamage / (r * r) : blast.maxDamage / r;
    const float damage = (r * r - d2) * k;
    return damage > 0.0f ? damage : 0.0f;
}

bool Impulse(const Blast& blast, NfActor* actor, float damage, EkCoord3d* point, EkCoord3d* impulse)
{
    const PhOBB box = actor->GetBody();
    const EkCoord3d v = box.centre - blast.point;
    const float len2 = v.LengthSq();
    if (!(len2 > 0.0f) || !std::isfinite(len2))
        return false;
    *point = EkCoord3d(Snap(v.Dot(box.axes.row0), box.extents.x), Snap(v.Dot(box.axes.row1), box.extents.y),
                       Snap(v.Dot(box.axes.row2), box.extents.z));
    const EkCoord3d u = len2 == 1.0f ? v : v * (1.0f / std::sqrt(len2));
    if (blast.push == Push::kFixed) {
        *impulse = u * (damage * kFixedPush);
        return true;
    }
    const float mass = actor->GetMass();
    if (!(mass > 0.0f))
        return false;
    const float volume = box.extents.x * box.extents.y * box.extents.z;
    *impulse = u * (damage * volume * kMassPush / mass);
    // A huge box or a tiny mass can overflow the float range. Both outputs have been written by
    // then, so a caller may use them only when the answer is true.
    return std::isfinite(impulse->x) && std::isfinite(impulse->y) && std::isfinite(impulse->z);
}

int Deal(NfMain* main, const Blast& blast)
{
    NfServer* server = main ? main->GetServer() : nullptr;
    NfEngine* engine = main ? main->GetEngine() : nullptr;
    if (!server || !server->IsLocal() || !engine || !(blast.radius > 0.0f) || !std::isfinite(blast.radius))
        return 0;
    // UIDs are kept instead of pointers, because an actor destroyed by an earlier hit would leave
    // a dangling pointer; each is looked up again before use.
    std::vector<unsigned> targets;
    for (NfActor* a = engine->GetFirstActor(); a; a = a->GetNextActor())
        if (a->IsActive())
            targets.push_back(a->GetUID());
    int hit = 0;
    for (unsigned uid : targets) {
        NfActor* actor = engine->GetActorByUID(uid);
        if (!actor || !actor->IsActive())
            continue;
        const EkCoord3d d = actor->GetPos() - blast.point;
        const float damage = DamageAt(blast, d.LengthSq());
        if (!(damage > blast.threshold))
            continue;
        EkCoord3d point, impulse;
        // Without an impulse only the push is dropped; the damage below is still dealt.
        if (Impulse(blast, actor, damage, &point, &impulse)) {
            NfEventImpulse push(uid, EVENT_APPLYIMPULSE);
            push.SetPoint(point);
            push.SetImpulse(impulse);
            push.SendToServer(server, true);
        }
        // The push may have ended the actor's life already.
        if (!engine->GetActorByUID(uid))
            continue;
        NfEventDamage hurt(uid, EVENT_APPLYDAMAGE);
        hurt.SetDamage(damage);
        hurt.SetSourceUID(blast.source);
        hurt.Process(main);
        ++hit;
    }
    return hit;
}

} // namespace fxblast
