#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "voengine/objects/ai/AIControls.h"

#include <cstdint>
#include <memory>

class EkRoom;
class NfEvent;
class NfMain;
class AIPatrolPoint;
class VoAItask;
class VoAItaskScheduler;
class VoVehicle;

// The computer pilot of one vehicle. The vehicle makes it through its
// CreateAI slot (on the peer that owns the vehicle), refreshes it while its
// AI is switched on and forwards the AI command events to it. The type
// plug-ins derive the concrete pilots and steer through the control
// channels (GetControls) in Think.
//
// What the base keeps: the behaviour settings mission scripts set, a route
// of patrol points, the target of the current task and the update clock.
// Tasks go through its task scheduler, which decides at every update what
// the pilot should be doing; the base tells the mission when the pilot
// becomes busy or idle (EVENT_AI_IDLE) and hands the task to DoTask.
class VoAI {
public:
    enum Mode : int { kIdle = 0, kAttack = 1, kFollowRoute = 3, kGotoPosition = 4 };
    static constexpr int kProbes = 32;
    // Route points beyond this are refused: scripts add points in loops.
    static constexpr int kMaxRoutePoints = 256;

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
    // Subclasses call the base part: it takes over the task's target (mode,
    // uid, position and room, or the route's loop flag). Null: idle.
    virtual void DoTask(VoAItask* task) = 0;
    // Base part: a go-to task that may be discarded when completed is
    // completed once the vehicle is within the arrival radius.
    virtual bool TaskCompleted(VoAItask* task) = 0;

    // An AI task event (EVENT_AI + 1 to 3) for the scheduler.
    void EnqueueTask(const NfEvent* event);
    // Every queued task expires at the next update.
    void DropTasks();
    // The task ends early: the scheduler drops it at the next update.
    void DiscardTask(VoAItask* task);

    // Once the update interval has passed: the scheduler's choice, the
    // completion test and Think, all with the whole time since the last.
    void Refresh(float seconds);
    void AddRoutePos(const EkCoord3d& position, int index);
    // Also ends a follow-route task.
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
    int GetRouteLength() const { return m_routeLength; }
    VoVehicle* GetVehicle() const { return m_vehicle; }
    VoAItaskScheduler* GetScheduler() const { return m_scheduler.get(); }
    VoAItask* GetCurrentTask() const { return m_currentTask; }
    float GetTaskStartDelay() const { return m_startDelay; }
    uint32_t GetTargetUID() const { return m_targetUid; }
    const EkCoord3d& GetTargetPos() const { return m_targetPos; }
    EkRoom* GetTargetRoom() const { return m_targetRoom; }
    bool GetRouteLoop() const { return m_routeLoop; }
    float GetArrivalRadius() const { return m_arrivalRadius; }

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
    std::unique_ptr<VoAItaskScheduler> m_scheduler;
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

private:
    int m_routeLength = 0;
    bool m_routeFullReported = false;
};
