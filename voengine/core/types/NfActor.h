#pragma once
#include "ek/collision/PhOBB.h"
#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkMatrixRot.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/types/NfTypeInstance.h"
#include "voengine/core/types/VoActorSample.h"

class EkRoom;
class NfActorType;
class NfInstanceLists;
class NfPlayer;
class PhCollidedPolyList;
class VoInteractive;
class VoVehicle;

// Base of every instance with a body in the world: a member of the world
// container's actor list (newest first), controlled by a player or by
// nobody, with a team, squad and rank, a health and a scene node that
// carries its models. Every refresh of the game-time scheduler reaches it as
// a refresh event it sends itself (EVENT_REFRESH_LOCAL when this peer owns
// its heap, _SERVER when this peer hosts, _REMOTE otherwise), so that
// derived classes do their per-tick work in ProcessEvent.
class NfActor : public NfTypeInstance {
public:
    // Linked at the head of the host world's actor list; asks for its state at
    // every state period.
    NfActor(NfUIDHeap* heap, NfTypeHost* host, NfType* type, unsigned uid);
    // Leaves the list; a player whose actor it was forgets it; its sounds
    // end.
    ~NfActor() override;

    // EVENT_INIT_REQ (team, squad and rank that are set, to the asking
    // player), EVENT_POSTRENDER (x-ray off), EVENT_SET_TEAM (the controlling
    // player's team too), EVENT_AI_STATE, EVENT_SET_SQUAD, EVENT_SET_RANK;
    // the rest goes to the instance base.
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
    virtual EkCoord3d GetSpeed() { return EkCoord3d(); }
    virtual float GetMass() { return 0.0f; }
    virtual EkMatrixRot GetMatrix() { return EkMatrixRot(); }
    // Where weapons aim: the position unless a class says otherwise.
    virtual EkCoord3d GetTargetPos() { return GetPos(); }
    virtual float GetGrade() { return 0.0f; }
    virtual bool IsVisible() { return true; }
    virtual bool IsBsp() { return false; }
    // Switch the actor's own model out of (and back into) world queries;
    // both answer whether it took part before.
    virtual bool EnableBsp();
    virtual bool DisableBsp();
    virtual void SetXRayMode(EkColorFltA& colour);
    virtual void ProjectileCollision(class NfProjectile* projectile);
    virtual void ActorCollision(NfActor* other);
    virtual void WorldCollision(PhCollidedPolyList* polygons);
    virtual void ActorCollisionEx(PhCollidedPolyList* polygons);
    virtual VoVehicle* IsVehicle() { return nullptr; }
    // The chase camera of actors that carry one: its follow speed and its
    // offset from the actor. False (nothing read or changed) for the rest.
    virtual bool GetChaseCamera(float* speed, EkCoord3d* offset);
    virtual bool SetChaseCamera(float speed, const EkCoord3d& offset);
    virtual VoInteractive* IsInteractive() { return nullptr; }

    // Sounds of the type's samples with that id (Part of the actor's type):
    // a new voice each PlaySoundA; nothing when the type has no such sample.
    virtual void PlaySoundA(int id);
    virtual void StopSound(int id);
    virtual void RemoveSound(int id);
    virtual void SetSoundParam(int id, ACTORSAMPLE_PARAM param, float value);
    virtual void UpdateSounds(float dt);

    void Refresh(int64_t elapsed) override;
    // The refresh event of this peer's role: _LOCAL on the peer that owns
    // the actor's heap, _SERVER on the host, _REMOTE elsewhere.
    NFEVENT GetRefreshCode() const;
    // Leaves the game-time scheduler (deleted after its next refresh).
    void Kill(bool unused);
    // The body against the world: contacts reach WorldCollision. In swept
    // mode the static polygons around the body and ahead of its motion are
    // collected once into the cache box and handed to WorldCollision on
    // every call while the body stays inside that box; only the moving
    // objects are searched anew.
    void DetectCollisions();
    // Aircraft and ground vehicles select the swept path; the next call
    // builds a new cache.
    void SetSweptCache(bool on)
    {
        m_sweptCache = on;
        m_cacheInvalid = true;
    }
    bool IsSweptCache() const { return m_sweptCache; }
    // The next DetectCollisions collects the cache anew (after a jump, or
    // when the static world changed).
    void InvalidateCollisionCache() { m_cacheInvalid = true; }
    // The box the cache was collected in and its polygons (static room
    // triangles only; water never stays in it).
    const PhOBB& GetCollisionCache() const { return m_cache; }

    // Thin scenery (a pane, a blind) is a few hundredths of a unit thick: a
    // body that has touched nothing may move this far between two tests
    // while anything lies within reach, so that a push-out never has to
    // decide which side of a thin part a deeply sunk body belongs to.
    static constexpr float kSafeStep = 0.02f;
    // How far round the body a search of every triangle looks for what it
    // could meet next; round a body served by its cache the moving objects
    // are measured by their spheres as far as kFarReach.
    static constexpr float kReach = 0.3f;
    static constexpr float kFarReach = 1.0f;
    // The swept test of a body whose box at its last test was `from` (the
    // same extents as now). When on its way it moved into the front of a
    // face it did not touch at `from`, nothing reaches WorldCollision and
    // the answer is the fraction of the move after which it first touched:
    // the caller puts the body there and tests again. Otherwise the contacts
    // reach WorldCollision as with DetectCollisions and the answer is 1.
    // Either way GetClearance tells how far the body may go on untested.
    float DetectCollisionsSince(const PhOBB& from);
    // Looks round the body without a test (after a jump): sets the
    // clearance only.
    void MeasureClearance();
    // How far the body may move at all before its next test: the reach
    // looked round it less the safe step, less when faces or moving objects
    // beyond the few whose planes are kept (see SweptTestDue) lie nearer;
    // never below kSafeStep.
    float GetClearance() const { return m_clearance; }
    // Whether a body whose box was `from` at its last test and is `body`
    // now must be tested: it moved further than the clearance, is leaving
    // the cache box that served it, or came nearer to one of the nearest
    // planes (of faces, or touching moving objects' spheres) than the gap
    // it had (a safe step deeper at least). Moving along or away from them
    // costs no test.
    bool SweptTestDue(const PhOBB& from, const PhOBB& body) const;
    // How far any point of a box moved from `from` to `to` at most (same
    // extents): the centre's move and what the turn adds at the corners.
    static float BoxMotion(const PhOBB& from, const PhOBB& to);

    // Out of the engine's list; with all, every actor after it too. The
    // actors stay alive.
    void Unlink(bool all);
    NfActor* GetNextActor() const { return m_nextActor; }
    NfActor* GetPrevActor() const { return m_prevActor; }
    // The lists the actor is linked into; null when in none.
    NfInstanceLists* GetEngine() const { return m_engine; }

    NfActorType* GetActorType() const;
    NfPlayer* GetPlayer() const { return m_player; }
    void SetPlayer(NfPlayer* player) { m_player = player; }
    int GetTeamId() const { return m_team; }
    int GetSquadId() const { return m_squad; }
    int GetRankId() const { return m_rank; }
    float GetHealth() const { return m_health; }
    // The type's health (0 for a type that is no actor type).
    float GetMaxHealth() const;
    bool AIEnabled() const { return m_aiState && m_aiWord; }
    bool IsAIStateSet() const { return m_aiState; }
    bool IsThirdPerson() const { return m_thirdPerson; }
    EkNamedSrtNode* GetNode() { return &m_node; }

    // The world container sends EVENT_PRERENDER and EVENT_POSTRENDER to the
    // actor every frame while these are set.
    bool wantsPreRender = true;
    bool wantsPostRender = true;
    // Refresh sends nothing while clear.
    bool refreshEnabled = true;
    // DetectCollisions does nothing while clear.
    bool worldCollision = true;
    // Projectiles test the actor only while set.
    bool projectileHits = true;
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
    bool m_thirdPerson = false;
    bool m_aiState = false;
    unsigned m_aiWord = 0;
    // Whether the actor's model takes part in world queries.
    bool m_bspEnabled = true;
    // Carries the actor's models; its room is the actor's room.
    EkNamedSrtNode m_node;

private:
    friend class NfInstanceLists;

    // The engine's lookup by id looks again.
    void IdChanged() override;

    // The swept path of DetectCollisions; body is in world space.
    void DetectCollisionsCached(PhOBB& body);
    bool BodyFitsCache(const PhOBB& body) const;
    void RebuildCache(const PhOBB& body);
    // Everything within kReach of the swept box into list: the cached
    // static triangles (or a fresh query when the cache cannot serve) and
    // the moving objects; true when the static triangles came from the
    // cache.
    bool CollectAround(const PhOBB& body, const PhOBB& swept, PhCollidedPolyList& list);
    // Keeps the planes of the faces and moving objects nearest the body
    // from what CollectAround found, and sets the clearance from those
    // beyond them.
    void SetClearance(const PhOBB& body, PhCollidedPolyList& list, bool cacheServed);
    // Keeps a plane among the nearest (false when it lies beyond them and
    // only brought `clear` down).
    bool KeepPlane(const EkCoord3d& n, float offset, float gap, float* gaps, float& clear);

    bool m_cacheInvalid = true;
    float m_clearance = kReach - kSafeStep;
    // The planes of the faces nearest the body at its last swept test or
    // measure: the body may come no nearer to one than `allowed`.
    struct NearPlane {
        EkCoord3d normal;
        float offset = 0.0f; // normal . point of the plane
        float allowed = 0.0f; // the gap it may shrink to before a test
    };
    static constexpr int kNearPlanes = 16;
    NearPlane m_near[kNearPlanes];
    int m_nearCount = 0;
    // The static triangles were those of the cache box: the body is tested
    // again before it leaves it.
    bool m_cacheBounds = false;
    // The nearest moving objects' spheres at the last collect, and how far
    // the swept body's sphere was from any other.
    struct NearObject {
        EkCoord3d centre;
        float radius = 0.0f;
    };
    NearObject m_objects[PhOBB::kMeasuredObjects];
    int m_objectCount = 0;
    float m_objectsBeyond = 0.0f;
    bool m_sweptCache = false;
    // Axis-aligned; its half extents keep a margin round the body.
    PhOBB m_cache;

    NfActor* m_nextActor = nullptr;
    NfActor* m_prevActor = nullptr;
    NfInstanceLists* m_engine = nullptr;
};
