#include "voengine/objects/ai/VoAI.h"

#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/objects/ai/AIPatrolPoint.h"
#include "voengine/objects/VoVehicle.h"

VoAI::VoAI(NfMain* main, VoVehicle* vehicle) : m_vehicle(vehicle), m_main(main) {}

VoAI::~VoAI() { ClearRoute(); }

void VoAI::EnqueueTask(NfEvent*) {}
void VoAI::DropTasks() {}

void VoAI::Refresh(float seconds)
{
    m_accumulated += seconds;
    if (m_accumulated < m_updateInterval)
        return;
    Think(m_accumulated);
    m_accumulated = 0.0f;
}

void VoAI::AddRoutePos(const EkCoord3d& position, int index)
{
    new AIPatrolPoint(&m_route, position, index); // the list owns its points
}

void VoAI::ClearRoute()
{
    if (m_mode == kFollowRoute)
        m_mode = kIdle;
    m_currentPoint = nullptr;
    while (m_route)
        delete m_route;
}

void VoAI::RegisterDamage(float damage, uint32_t)
{
    if (!m_vehicle)
        return;
    const float most = m_vehicle->GetMaxHealth();
    const float f = most != 0.0f ? 1.0f / most : 1.0f;
    const float health = m_vehicle->GetHealth();
    if (health * f > m_wimpy && (health - damage) * f <= m_wimpy) {
        NfEventInteger e(0xFE000000u, EVENT_AI_WIMPY);
        e.SetValue(int32_t(m_vehicle->GetUID()));
        e.Process(m_main);
    }
}
