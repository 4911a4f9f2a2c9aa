#pragma once
#include "ek/collision/PhOBB.h"
#include "ek/scene/EkCoord3d.h"
#include "ek/scene/EkMatrixRot.h"
#include "voengine/core/types/NfTypeInstance.h"

class EkRoom;
class NfEngine;
class NfPlayer;
class VoVehicle;

// Base of every instance with a body in the world: a member of the world
// container's actor list (newest first), controlled by a player or by
// nobody, with a team, squad and rank and a health. Every refresh of the
// game-time scheduler reaches it as a refresh event it sends itself
// (EVENT_REFRESH_LOCAL, _SERVER or _REMOTE), so that derived classes do
// their per-tick work in ProcessEvent.
class NfActor : public NfTypeInstance {
public:
    // Linked at the head of main's engine actor list; asks for its state at
    // every state period.
    NfActor(NfUIDHeap* heap, NfMain* main, NfType* type, unsigned uid);
    // Leaves the list; a player whose actor it was forgets it.
    ~NfActor() override;

    // EVENT_SET_TEAM (the controlling player's team too), EVENT_SET_SQUAD,
    // EVENT_SET_RANK; the rest goes to the instance base.
    void ProcessEvent(NfEvent* event) override;
    NfActor* IsActor() override { return this; }
    // The entry point of that index (position, orientation when asked for,
    // radius); false past the last.
    virtual bool GetEntryPointByIndex(int index, EkCoord3d* point, EkMatrixRot* rotation, float* radius);
    // The collision box in world space; its rotation is the orientation.
    virtual PhOBB GetBody() = 0;
    virtual EkCoord3d GetPos() = 0;
    // Null when in no room.
    virtual EkRoom* GetRoom() = 0;
    virtual VoVehicle* IsVehicle() { return nullptr; }

    void Refresh(int64_t elapsed) override;

    // Out of the engine's list; with all, every actor after it too. The
    // actors stay alive.
    void Unlink(bool all);
    NfActor* GetNextActor() const { return m_nextActor; }
    NfActor* GetPrevActor() const { return m_prevActor; }
    NfEngine* GetEngine() const { return m_engine; }

    NfPlayer* GetPlayer() const { return m_player; }
    void SetPlayer(NfPlayer* player) { m_player = player; }
    int GetTeamId() const { return m_team; }
    int GetSquadId() const { return m_squad; }
    int GetRankId() const { return m_rank; }
    float GetHealth() const { return m_health; }

    // The world container sends EVENT_PRERENDER and EVENT_POSTRENDER to the
    // actor every frame while these are set.
    bool wantsPreRender = true;
    bool wantsPostRender = true;
    // Refresh sends nothing while clear.
    bool refreshEnabled = true;
    // A second collision box, drawn by the world container's glow-box view
    // while the flag is set: centre offset in the body's frame, half
    // extents.
    bool secondBox = false;
    EkCoord3d secondBoxOffset;
    EkCoord3d secondBoxExtent;

protected:
    NfPlayer* m_player = nullptr;
    int m_team = 0;
    int m_squad = 0;
    int m_rank = 0;
    float m_health = 0.0f;

private:
    friend class NfEngine;

    NfActor* m_nextActor = nullptr;
    NfActor* m_prevActor = nullptr;
    NfEngine* m_engine = nullptr;
};
