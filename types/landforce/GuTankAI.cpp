/*
 * Pilots a tank: it picks targets by sweeping the actor list in small shares, aims the turret, and
 * leaves the driving to the base class. Drive calls back into Aim, so the target that Search
 * stores is aimed at within the same Think. Unlike a sweep that queues tasks, this one writes the
 * target UID directly, and it pauses while an attack task is in charge of that UID. Distances in
 * the sweep are squared.
 */
#include "types/landforce/GuTankAI.h"

#include "types/landforce/GuCannonAI.h"
#include "types/landforce/LandforceAIKit.h"

#include "voengine/core/root/VoRoot.h"
#include "voengine/objects/VoObjects.h"

#include <algorithm>

namespace {

// At aggression 0.5 this is 1.5 s plus the extra; from 1 upward only the extra is left.
float FireInterval(float aggression, float extra) { return (1.0f - std::min(aggression, 1.0f)) * 3.0f + extra; }

} // namespace

GuTankAI::GuTankAI(NfMain* main, VoVehicle* vehicle)
    : LandforceAI(main, vehicle, Style::kTank),
      m_gun(new GuCannonAI(main, vehicle ? vehicle->GetFirstCannon() : nullptr))
{
    m_updateInterval = 0.07f;
    m_arrivalRadius = 1.0f;
    m_gun->SetFireInterval(FireInterval(m_aggression, 0.3f));
    m_gun->SetFireThreshold(0.98f);
    m_gun->SetFireRange((m_aggression + 1.0f) * 8.0f);
    m_bestScore = SearchLimit();
}

GuTankAI::~GuTankAI() = default;

float GuTankAI::SearchLimit() const
{
    // Squared to match the scores: aggression 0.5 gives a reach of 8 and a limit of 64.
    const float r = 8.0f * m_aggression + 4.0f;
    return r * r;
}

void GuTankAI::SetAggression(int percent)
{
    m_aggression = float(percent) * 0.01f;
    m_gun->SetFireInterval(FireInterval(m_aggression, 0.05f));
    m_gun->SetFireThreshold(0.98f);
    m_gun->SetFireRange((m_aggression + 1.0f) * 8.0f);
}

void GuTankAI::DoTask(VoAItask* task)
{
    m_targetPos = EkCoord3d();
    m_distance = 0.0f;
    m_horizontal = 0.0f;
    // Only an attack's target is dropped; one found by the sweep survives a new order. The test
    // must precede the reset of the mode, and the call below goes past LandforceAI::DoTask, which
    // would clear the target in either case.
    if (m_mode == kAttack)
        m_targetUid = 0;
    m_mode = kIdle;
    VoAI::DoTask(task);
}

void GuTankAI::Think(float seconds)
{
    if (!m_vehicle)
        return;
    ClearMarkers();
    CopyFrame();
    // The controller steps before Drive, whose Aim reads its range verdict; LookAhead also
    // precedes Drive, which steers by the obstacles it finds.
    m_gun->Refresh(seconds);
    LookAhead();
    if (m_mode != kAttack)
        Search();
    Drive(seconds);
    SendControls(false);
}

void GuTankAI::Aim()
{
    if (!m_targetUid) {
        m_gun->SetTargetPos(EkCoord3d());
        return;
    }
    NfActor* target = ActorByUID(m_targetUid);
    if (!target) {
        m_gun->SetTargetPos(EkCoord3d());
        m_targetUid = 0;
        return;
    }
    // The controller's range verdict is that of its last step, which a
    // new target point clears.
    const bool outOfRange = m_gun->TargetOutOfRange();
    // A target moving at 10 a second is aimed at 5 ahead of where it is.
    m_gun->SetTargetPos(target->GetPos() + target->GetSpeed() * kLead);
    if (outOfRange) {
        m_gun->SetTargetPos(EkCoord3d());
        m_targetUid = 0;
    }
}

void GuTankAI::Search()
{
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    if (!engine)
        return;
    NfActor* a = m_cursor ? engine->GetActorByUID(m_cursor) : nullptr;
    if (!a)
        a = engine->GetFirstActor();
    const EkCoord3d pos = m_vehicle->GetPos();
    for (int n = 0; n < kActorsPerThink; ++n) {
        if (!a) {
            EndSweep();
            return;
        }
        // Fetched first because the line-of-sight branch leaves the loop early and must still move
        // the cursor on.
        NfActor* next = a->GetNextActor();
        if (landforceai::IsEnemy(m_vehicle, a)) {
            const float d = (a->GetPos() - pos).LengthSq();
            // 256 is a radius of 16. Farther enemies are skipped without the line-of-sight test,
            // so they cost only their place among the six.
            if (d <= kSearchRadiusSq) {
                if (landforceai::LineOfSight(m_vehicle, a)) {
                    // The factor 0.04 is 0.2 squared: a target-squad enemy 15 away scores 225 *
                    // 0.04 = 9, the same as another enemy 3 away.
                    const float score = a->GetSquadId() == m_targetSquad ? d * kSquadBonus : d;
                    if (score < m_bestScore) {
                        m_bestScore = score;
                        m_best = a->GetUID();
                    }
                }
                // One line-of-sight test ends this Think's share whether or not the enemy was
                // seen; the next share starts with the actor after it.
                m_cursor = next ? next->GetUID() : 0;
                if (!next)
                    EndSweep();
                return;
            }
        }
        a = next;
    }
    m_cursor = a ? a->GetUID() : 0;
    if (!a)
        EndSweep();
}

void GuTankAI::EndSweep()
{
    // A sweep that finds nobody leaves the present target alone; Aim drops it when it is gone or
    // out of range.
    if (m_best)
        m_targetUid = m_best;
    m_best = 0;
    m_bestScore = SearchLimit();
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    NfActor* first = engine ? engine->GetFirstActor() : nullptr;
    m_cursor = first ? first->GetUID() : 0;
}
