#pragma once
#include "ek/scene/math/EkPosition.h"
#include "voengine/mission/NfMissionList.h"

#include <cstdint>
#include <string>

class EkWorld;
class NfActor;
class NfEvent;
class NfMain;
class NfTrigger;
class VoDatabase;
class VoProcess;

// What a trigger watches. The values are those scripts and saved games know.
enum NFTRIGGER : int {
    NFTRIGGER_PICKEDUP = 0,
    NFTRIGGER_STATICSPHERE = 1,
    NFTRIGGER_SPHERE = 2,
    NFTRIGGER_ROOM = 4,
    NFTRIGGER_KILLED = 6,
    NFTRIGGER_SQUADKILLED = 7,
    NFTRIGGER_OPEN = 8,
    NFTRIGGER_CLOSED = 9,
    NFTRIGGER_HIT = 10,
    NFTRIGGER_CLEARED = 12,
    NFTRIGGER_IDLE = 13,
    NFTRIGGER_WIMPY = 14,
};

// The mission's triggers: the list, the number alive, the cursor of the
// refresh budget and what the triggers look things up in. A trigger keeps
// all of it right as it comes and goes, so the cursor never points at a
// deleted trigger and a script's handle of a deleted one reads as null.
struct NfTriggerList {
    NfMissionList* head = nullptr;
    NfTrigger* cursor = nullptr;
    int count = 0;
    // Rooms (kind 4) and breakables (kind 12) are looked up in it.
    EkWorld* world = nullptr;
    // Scripts hold triggers by handles of this database.
    VoDatabase* database = nullptr;
};

// A condition a mission script sets up and polls: one state bit, set by a
// refresh (spheres and rooms) or by a game event the mission hands over.
// Kinds 0, 6, 7, 10, 12 and 14 latch until reset; 8, 9 and 13 follow the
// latest event; 1, 2 and 4 the latest refresh.
class NfTrigger : public NfMissionList {
public:
    // A watched actor named so means any actor (kinds 1, 2, 4).
    static constexpr char kAnyActor = '*';

    // Kinds 1 and 12: a sphere at a point of a room (kind 12 counts the
    // breakables inside it now).
    NfTrigger(NfMain* main, NfTriggerList* list, NFTRIGGER kind, const char* person, const EkPosition& position,
              float radius, VoProcess* process);
    // Kind 2: a sphere carried by the actor named target.
    NfTrigger(NfMain* main, NfTriggerList* list, NFTRIGGER kind, const char* person, const char* target,
              float radius, VoProcess* process);
    NfTrigger(NfMain* main, NfTriggerList* list, NFTRIGGER kind, const char* person, const char* target,
              const EkPosition& position, float radius, VoProcess* process);
    // Kinds 0 (target: the pickup's type) and 4 (target: the room).
    NfTrigger(NfMain* main, NfTriggerList* list, NFTRIGGER kind, const char* person, const char* target,
              VoProcess* process);
    // Kinds 6, 8, 9, 10, 13, 14.
    NfTrigger(NfMain* main, NfTriggerList* list, NFTRIGGER kind, const char* person, VoProcess* process);
    // Kind 7.
    NfTrigger(NfMain* main, NfTriggerList* list, NFTRIGGER kind, int squad, int team, VoProcess* process);
    ~NfTrigger() override;

    // Re-tests kinds 1, 2 and 4; the others ignore it.
    void Refresh(int64_t dt);
    // A game event handed over by the mission.
    void Event(const NfEvent* event);
    // Clears the state so that the trigger can fire again.
    void Reset() { m_state = false; }

    NFTRIGGER GetTriggerType() const { return m_kind; }
    float GetData() const { return m_radius; }
    bool GetState() const { return m_state; }
    const char* GetPerson() const { return m_hasPerson ? m_person.c_str() : nullptr; }
    const char* GetTarget() const { return m_hasTarget ? m_target.c_str() : nullptr; }
    unsigned GetPersonID() const { return m_personId; }
    unsigned GetTargetID() const { return m_targetId; }
    int GetBreakables() const { return m_breakables; }
    const EkPosition& GetPosition() const { return m_position; }
    VoProcess* GetProcess() const { return m_process; }
    // The script's handle of this trigger (0: none).
    uint32_t GetHandle() const { return m_handle; }
    NfTrigger* GetNext() const { return static_cast<NfTrigger*>(NextNode()); }

private:
    NfTrigger(NfMain* main, NfTriggerList* list, NFTRIGGER kind, const char* person, const char* target,
              VoProcess* process, int);

    // The watched actor's uid once found: by name, else the local player's
    // primary actor (secondary first when preferSecondary).
    void Resolve(bool preferSecondary);
    bool WatchesAnyone() const { return m_hasPerson && !m_person.empty() && m_person[0] == kAnyActor; }
    NfActor* ActorByUID(unsigned uid) const;
    void RefreshSphere();
    void RefreshRoom();
    void CountBreakables();
    bool IsInside(const EkCoord3d& point) const;

    NfMain* m_main;
    NfTriggerList* m_list;
    bool m_state = false;
    NFTRIGGER m_kind;
    EkPosition m_position;
    float m_radius = 0.0f;
    int m_breakables = 0;
    int m_squad = 0;
    int m_team = 0;
    // A null name (the local player's actor) differs from an empty one.
    std::string m_person;
    bool m_hasPerson = false;
    unsigned m_personId = 0;
    std::string m_target;
    bool m_hasTarget = false;
    unsigned m_targetId = 0;
    bool m_targetMoves = false;
    VoProcess* m_process;
    uint32_t m_handle = 0;
};
