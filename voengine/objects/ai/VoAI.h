#pragma once
#include "ek/scene/EkCoord3d.h"
#include "voengine/objects/ai/AIControls.h"

#include <cstdint>

class EkRoom;
class NfEvent;
class NfMain;
class AIPatrolPoint;
class VoAItask;
class VoVehicle;

// The computer pilot of one vehicle. The vehicle makes it through its
// CreateAI slot (on the peer that owns the vehicle), refreshes it while its
// AI is switched on and forwards the AI command events to it. The type
// plug-ins derive the concrete pilots and steer through the control
// channels (GetControls) in Think.
//
// What the base keeps: the behaviour settings mission scripts set, a route
// of patrol points, the target of the current task and the update clock.
// Tasks (EnqueueTask, DropTasks, DoTask, TaskCompleted) are handed on to
// the AI task scheduler, which the AI classes provide.
class VoAI {
public:
    enum Mode : int { kIdle = 0, kAttack = 1, kFollowRoute = 3, kGotoPosition = 4 };
    static constexpr int kProbes = 32;

    VoAI(NfMain* main, VoVehicle* vehicle);
    virtual ~VoAI();
    VoAI(const VoAI&) = delete;
    VoAI& operator=(const VoAI&) = delete;

    // The decision and steering step, every update interval, with the time
    // since the last one.
    virtual void Think(float seconds) = 0;
    // Reports EVENT_AI_WIMPY to the mission once when the health falls
    // from above the wimpy fraction of the maximum to it or below.
    virtual void RegisterDamage(float damage, uint32_t attacker);
    virtual void SetAggression(int percent) { m_aggression = float(percent) * 0.01f; }
    virtual void SetProperty(int, int) {}
    virtual int Flock() { return 0; }
    virtual int Unflock(int) { return 0; }
    virtual bool GotoUID(uint32_t) { return false; }
    virtual bool GotoPos(EkCoord3d*) { return false; }
    virtual void DoTask(VoAItask* task) = 0;
    virtual bool TaskCompleted(VoAItask* task) = 0;
    // An AI task event (EVENT_AI + 1 to 3) for the scheduler.
    virtual void EnqueueTask(NfEvent* event);
    // Every queued task expires at the next update.
    virtual void DropTasks();

    // Runs Think once the update interval has passed.
    void Refresh(float seconds);
    void AddRoutePos(const EkCoord3d& position, int index);
    void ClearRoute();
    void SetWimpy(float fraction) { m_wimpy = fraction; }
    void SetTargetSquad(int squad) { m_targetSquad = squad; }
    void SetStayRoom(bool stay) { m_stayRoom = stay; }
    void SetPickupPrio(int percent) { m_pickupPrio = float(percent) * 0.01f; }
    void SetAttackPrio(int percent) { m_attackPrio = float(percent) * 0.01f; }
    AIControls& GetControls() { return m_controls; }
    float GetUpdateInterval() const { return m_updateInterval; }
    float GetAggression() const { return m_aggression; }
    float GetAttackPrio() const { return m_attackPrio; }
    float GetPickupPrio() const { return m_pickupPrio; }
    float GetWimpy() const { return m_wimpy; }
    int GetTargetSquad() const { return m_targetSquad; }
    bool GetStayRoom() const { return m_stayRoom; }
    int GetMode() const { return m_mode; }
    AIPatrolPoint* GetRoute() const { return m_route; }
    VoVehicle* GetVehicle() const { return m_vehicle; }

protected:
    EkCoord3d m_probeA[kProbes];
    EkCoord3d m_probeB[kProbes];
    int m_mode = kIdle;
    bool m_stayRoom = false;
    bool m_attackEnabled = true;
    AIPatrolPoint* m_route = nullptr;
    AIPatrolPoint* m_currentPoint = nullptr;
    bool m_routeLoop = false;
    uint32_t m_targetUid = 0;
    int m_targetSquad = -1;
    EkCoord3d m_targetPos;
    EkRoom* m_targetRoom = nullptr;
    VoVehicle* m_vehicle;
    NfMain* m_main;
    VoAItask* m_currentTask = nullptr;
    float m_updateInterval = 0.1f;
    float m_accumulated = 0.0f;
    float m_aggression = 0.5f;
    float m_attackPrio = 1.5f;
    float m_pickupPrio = 0.0f;
    float m_arrivalRadius = 0.0f;
    float m_startDelay = 0.0f;
    float m_wimpy = 0.0f;
    AIControls m_controls;
};
