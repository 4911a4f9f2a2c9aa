/*
 * Runs one computer pilot. Refresh gathers frame time and, once per update interval, lets the
 * scheduler pick a task, has DoTask copy that task's target into members for steering, and then
 * calls Think. The scheduler owns the tasks and m_currentTask only borrows one, so it must be
 * replaced whenever a change is reported. A task is ended by zeroing its times; the scheduler
 * deletes it at its next refresh.
 */
#include "voengine/objects/ai/VoAI.h"

#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/event/NfEvent2Integers.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/objects/ai/AIPatrolPoint.h"
#include "voengine/objects/ai/VoAItaskScheduler.h"
#include "voengine/objects/VoVehicle.h"

VoAI::VoAI(NfMain* main, VoVehicle* vehicle)
    : m_vehicle(vehicle), m_main(main), m_scheduler(std::make_unique<VoAItaskScheduler>(this))
{
}

VoAI::~VoAI()
{
    // ClearRoute may still write to the current task, so it has to run while the scheduler and its
    // tasks are alive.
    ClearRoute();
    m_currentTask = nullptr;
    m_scheduler.reset();
}

void VoAI::EnqueueTask(const NfEvent* event) { m_scheduler->EnqueueTask(event); }

void VoAI::DropTasks() { m_scheduler->Clear(); }

void VoAI::DiscardTask(VoAItask* task)
{
    m_mode = kIdle;
    if (!task)
        return;
    // The scheduler reads the active time for its current task and the inactive time for a waiting
    // one, so both go to zero. A start delay left standing would postpone the expiry.
    task->GetEvent()->SetActiveTime(0);
    task->GetEvent()->SetInactiveTime(0);
    task->ClearStartDelay();
}

void VoAI::Refresh(float seconds)
{
    m_accumulated += seconds;
    if (m_accumulated < m_updateInterval)
        return;
    // With the default interval of 0.1 s, frames of 0.04 s return early twice; the third reaches
    // 0.12 s and passes on about 120 ms.
    const VoAItaskScheduler::Selection s = m_scheduler->Refresh(int64_t(m_accumulated * 1000.0f));
    if (s.changed) {
        const uint32_t uid = m_vehicle ? m_vehicle->GetUID() : 0;
        // Only a switch between having a task and having none is reported. The old task may be
        // deleted by now, so its pointer is tested for null and not followed.
        if (!m_currentTask != !s.task) {
            NfEvent2Integers idle(TARGET_MISSION, EVENT_AI_IDLE);
            idle.SetFirst(s.task ? 0 : 1);
            idle.SetSecond(int32_t(uid));
            if (m_main)
                idle.Process(m_main);
        }
        m_currentTask = s.task;
        DoTask(s.task);
    }
    if (m_currentTask && TaskCompleted(m_currentTask))
        DiscardTask(m_currentTask);
    Think(m_accumulated);
    m_accumulated = 0.0f;
}

void VoAI::DoTask(VoAItask* task)
{
    m_targetRoom = nullptr;
    if (!task)
        return;
    VoAItaskEvent* e = task->GetEvent();
    switch (uint32_t(e->GetType())) {
    case AIEVENT_ATTACK_ACTOR:
        m_mode = kAttack;
        m_targetUid = static_cast<VoAItaskEventInteger*>(e)->GetUID();
        break;
    case AIEVENT_GOTO_POSITION: {
        const auto* p = static_cast<VoAItaskEventCoord3d*>(e);
        m_mode = kGotoPosition;
        m_targetPos = p->GetPosition();
        NfMissionHost* mission = m_main ? m_main->GetMissionHost() : nullptr;
        EkWorld* world = mission ? mission->GetWorld() : nullptr;
        m_targetRoom = world ? world->GetRoomById(p->GetRoomId()) : nullptr;
        break;
    }
    case AIEVENT_FOLLOW_ROUTE:
        m_mode = kFollowRoute;
        m_routeLoop = static_cast<VoAItaskEventBoolean*>(e)->GetFlag();
        break;
    default:
        break;
    }
}

bool VoAI::TaskCompleted(VoAItask* task)
{
    if (!task || !m_vehicle)
        return false;
    const VoAItaskEvent* e = task->GetEvent();
    if (!e->GetDiscardCompleted() || uint32_t(e->GetType()) != AIEVENT_GOTO_POSITION)
        return false;
    const EkCoord3d d = m_vehicle->GetPos() - m_targetPos;
    // Radius 2 and an offset of (1, 1, 1) give 4 > 3, which counts as arrived. With the default
    // radius of 0 the test cannot succeed.
    return m_arrivalRadius * m_arrivalRadius > d.x * d.x + d.y * d.y + d.z * d.z;
}

void VoAI::AddRoutePos(const EkCoord3d& position, int index)
{
    if (m_routeLength >= kMaxRoutePoints) {
        if (!m_routeFullReported)
            NfPrintError("AI route full (%d points): further points are dropped", kMaxRoutePoints);
        m_routeFullReported = true;
        return;
    }
    new AIPatrolPoint(&m_route, position, index); // the list owns its points
    ++m_routeLength;
}

void VoAI::ClearRoute()
{
    if (m_mode == kFollowRoute)
        DiscardTask(m_currentTask);
    m_currentPoint = nullptr;
    while (m_route)
        delete m_route;
    m_routeLength = 0;
}

void VoAI::RegisterDamage(float damage, uint32_t)
{
    if (!m_vehicle)
        return;
    // Health must still be the value from before the hit. With maximum 200, m_wimpy 0.25, health
    // 60 and damage 20 the share falls from 0.3 to 0.2 and is reported; a further hit starts below
    // 0.25 and is not.
    const float most = m_vehicle->GetMaxHealth();
    const float f = most != 0.0f ? 1.0f / most : 1.0f;
    const float health = m_vehicle->GetHealth();
    // A fraction of 0 (or below) means the pilot is never wimpy, not that it
    // reports its own death.
    if (m_wimpy > 0.0f && health * f > m_wimpy && (health - damage) * f <= m_wimpy) {
        NfEventInteger e(TARGET_MISSION, EVENT_AI_WIMPY);
        e.SetValue(int32_t(m_vehicle->GetUID()));
        if (m_main)
            e.Process(m_main);
    }
}
