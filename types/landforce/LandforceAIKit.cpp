/*
 * Sends a pilot's changed control channels out as events of its unit and answers its questions
 * about targets and obstacles. SendControls walks a fixed table of channels, saving and then
 * processing one event for each change. LineOfSight builds on SegmentBlocked, which takes the
 * unit's own collision model out of the ray query and puts it back afterwards.
 */
#include "types/landforce/LandforceAIKit.h"

#include "ek/collision/PhLine.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/objects/VoObjects.h"
#include "voengine/objects/ai/VoAISystem.h"

namespace landforceai {

void SendControls(AIControls& controls, NfMain* main, unsigned uid, Channels which)
{
    const struct {
        int channel;
        NFEVENT code;
        bool trigger;
    } map[] = {{AICONTROL_THRUST, EVENT_THRUST_SET, false},
               {AICONTROL_PITCH, EVENT_PITCH_SET, false},
               {AICONTROL_BANK, EVENT_BANK_SET, false},
               {AICONTROL_PRIMARY, EVENT_PRIMARY_ATTACK, true},
               {AICONTROL_SECONDARY, EVENT_SECONDARY_ATTACK, true}};
    for (const auto& m : map) {
        if (m.trigger && which != Channels::kDrivingAndTriggers)
            continue;
        if (!controls.HasChanged(m.channel))
            continue;
        NfEventInteger e(uid, m.code);
        e.SetValue(int32_t(controls.GetRelative(m.channel)));
        e.Save(main);
        e.Process(main);
    }
}

bool IsEnemy(const VoVehicle* self, NfActor* actor)
{
    if (!actor || actor == self || !actor->IsVehicle() || !actor->IsActive())
        return false;
    return actor->GetTeamId() != self->GetTeamId();
}

bool SegmentBlocked(VoVehicle* self, const EkCoord3d& from, const EkCoord3d& to, bool portals, EkCoord3d* hit)
{
    EkRoom* room = self->GetRoom();
    // Without a room nothing is queried, so LineOfSight then reports a clear view.
    if (!room)
        return false;
    // The result decides whether the model is switched on again below, so a unit whose model was
    // already off stays that way.
    const bool was = self->DisableBsp();
    PhLine line;
    line.start = from;
    line.end = to;
    line.room = room;
    line.followPortals = portals;
    line.testDynamic = true;
    line.testStatic = true;
    const bool blocked = line.GetBspCollision();
    // The hit lies at fraction t of the segment: from x = 2 to x = 6, t = 0.25 gives x = 3.
    // Without a hit the caller's value stays untouched.
    if (blocked && hit)
        *hit = from + (to - from) * line.t;
    if (was)
        self->EnableBsp();
    return blocked;
}

bool LineOfSight(VoVehicle* self, NfActor* other)
{
    const EkCoord3d lift(0.0f, 0.1f, 0.0f);
    const bool was = other->DisableBsp();
    const bool blocked = SegmentBlocked(self, self->GetPos() + lift, other->GetPos() + lift, true);
    if (was)
        other->EnableBsp();
    return !blocked;
}

} // namespace landforceai
