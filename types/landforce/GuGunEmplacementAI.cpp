/*
 * Finds targets for a gun that stays in place and points its cannon at them. Each Think advances
 * the cannon controller, checks a few actors, aims and sends the controls, so a sweep of a long
 * actor list spreads over several Thinks and keeps its place and best find in members. A finished
 * sweep does not set the target itself: it queues an attack task, and aiming follows the target
 * UID that the current task leaves behind.
 */
#include "types/landforce/GuGunEmplacementAI.h"

#include "types/landforce/GuCannonAI.h"
#include "types/landforce/LandforceAIKit.h"

#include "voengine/core/root/VoRoot.h"
#include "voengine/objects/VoObjects.h"
#include "voengine/objects/ai/VoAISystem.h"

#include <algorithm>
#include <cmath>

GuGunEmplacementAI::GuGunEmplacementAI(NfMain* main, VoVehicle* vehicle)
    : VoAI(main, vehicle), m_gun(new GuCannonAI(main, vehicle ? vehicle->GetFirstCannon() : nullptr))
{
    m_controls.SetRange(AICONTROL_THRUST, -255.0f, 255.0f);
    m_controls.SetRange(AICONTROL_PITCH, -32.0f, 32.0f);
    m_controls.SetRange(AICONTROL_BANK, -32.0f, 32.0f);
    m_controls.SetRange(AICONTROL_PRIMARY, 0.0f, 1.0f);
    // Aggression 0 gives 3.3 s between shots, 0.5 gives 1.8 s, and 1 or more gives 0.3 s, because
    // the cap keeps the first term from going negative.
    m_gun->SetFireInterval((1.0f - std::min(m_aggression, 1.0f)) * 3.0f + 0.3f);
    m_gun->SetFireThreshold(0.98f);
    m_gun->SetFireRange(FireRange());
    m_bestScore = FireRange();
}

// Defined here because unique_ptr needs the complete GuCannonAI to delete it, and the header only
// declares that class.
GuGunEmplacementAI::~GuGunEmplacementAI() = default;

void GuGunEmplacementAI::SetAggression(int percent)
{
    m_aggression = float(percent) * 0.01f;
    m_gun->SetFireInterval((1.0f - std::min(m_aggression, 1.0f)) * 3.0f + 0.3f);
    m_gun->SetFireThreshold(0.98f);
    m_gun->SetFireRange(FireRange());
}

void GuGunEmplacementAI::DoTask(VoAItask* task)
{
    // Cleared before the base takes up the task, so the gun does not go on aiming at the previous
    // task's target.
    m_targetUid = 0;
    VoAI::DoTask(task);
}

void GuGunEmplacementAI::Think(float seconds)
{
    if (!m_vehicle)
        return;
    // Must come before AimStep, which reads the range verdict this step leaves.
    m_gun->Refresh(seconds);
    Search();
    AimStep();
    landforceai::SendControls(m_controls, m_main, m_vehicle->GetUID(),
                              landforceai::Channels::kDrivingAndTriggers);
}

void GuGunEmplacementAI::Search()
{
    if (m_attackPrio == 0.0f)
        return;
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    if (!engine)
        return;
    // The place is kept as a UID, not a pointer: an actor that has gone since the last Think is
    // not found, and the walk restarts at the first one.
    NfActor* a = m_cursor ? engine->GetActorByUID(m_cursor) : nullptr;
    if (!a)
        a = engine->GetFirstActor();
    const EkCoord3d pos = m_vehicle->GetPos();
    for (int n = 0; n < kActorsPerThink; ++n) {
        if (!a) {
            EndSweep();
            return;
        }
        if (landforceai::IsEnemy(m_vehicle, a) && landforceai::LineOfSight(m_vehicle, a)) {
            const float d = std::sqrt((a->GetPos() - pos).LengthSq());
            // Scores are plain distances: an enemy of the target squad 30 away scores 6 and beats
            // another enemy 10 away.
            const float score = a->GetSquadId() == m_targetSquad ? d * kSquadBonus : d;
            if (score < m_bestScore) {
                m_bestScore = score;
                m_best = a->GetUID();
            }
        }
        a = a->GetNextActor();
    }
    m_cursor = a ? a->GetUID() : 0;
    if (!a)
        EndSweep();
}

void GuGunEmplacementAI::EndSweep()
{
    if (m_best) {
        VoAItaskEventInteger attack(m_vehicle->GetUID(), AIEVENT_ATTACK_ACTOR);
        attack.SetUID(m_best);
        attack.SetPriority(m_attackPrio);
        attack.SetInactiveTime(kTaskLifeMs);
        attack.SetActiveTime(kTaskLifeMs);
        attack.SetDiscardInterrupted(true);
        attack.SetDiscardCompleted(false);
        // An attack on the same actor merges with the queued one.
        m_scheduler->EnqueueTask(&attack);
    }
    m_best = 0;
    // Taken afresh for each sweep, so a changed aggression moves the limit from the next sweep on.
    m_bestScore = FireRange();
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    NfActor* first = engine ? engine->GetFirstActor() : nullptr;
    m_cursor = first ? first->GetUID() : 0;
}

EkCoord3d GuGunEmplacementAI::AimPoint(const EkCoord3d& unit, const EkCoord3d& target, const EkCoord3d& velocity)
{
    // A target 3 away that moves off at 10 a second is led to 10 away; the point is then raised by
    // 0.07 * 10 = 0.7.
    EkCoord3d lead = target + velocity * kLead;
    lead.y += kDrop * std::sqrt((lead - unit).LengthSq());
    return lead;
}

void GuGunEmplacementAI::AimStep()
{
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    NfActor* target = engine && m_targetUid ? engine->GetActorByUID(m_targetUid) : nullptr;
    if (!target) {
        m_gun->SetTargetPos(EkCoord3d());
        m_targetUid = 0;
        return;
    }
    // The controller's range verdict is that of its last step, which a new
    // target point clears.
    const bool outOfRange = m_gun->TargetOutOfRange();
    m_gun->SetTargetPos(AimPoint(m_vehicle->GetPos(), target->GetPos(), target->GetSpeed()));
    if (outOfRange) {
        m_gun->SetTargetPos(EkCoord3d());
        m_targetUid = 0;
    }
}
