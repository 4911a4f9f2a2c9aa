#pragma once
// What the two continuous weapons share: no ammunition type, a model of
// their own hung under the carrier, the firing state and the connection
// told to the other peers by events taken only from the weapon's own peer
// (or the host), the emitter at the carrier's special mount, and the damage
// accumulator that decides when a hit lands.
#include "WgWeaponType.h"

#include "ek/scene/math/EkMatrixRot.h"
#include "ek/scene/math/EkPosition.h"
#include "voengine/objects/weapons/VoWeapons.h"

class EkBlueprint;
class EkWorld;
class NfPlayer;

// The weapon type of a beam: its mounted model comes from a scene of its own.
class WgBeamWeaponType : public WgWeaponType {
public:
    ~WgBeamWeaponType() override;
    EkBlueprint* GetMountedModel() const { return m_mounted; }

protected:
    struct Scene {
        const char* world;
        const char* textures;
        const char* file;
        const char* model;
        const char* sceneLine;
        const char* modelLine;
    };
    WgBeamWeaponType(NfDatabase* database, const WgConstants& constants, const Scene& scene);
    bool LoadOwn() override;
    void FreeOwn() override;
    virtual bool LoadPart() = 0;
    virtual void FreePart() = 0;

    Scene m_scene;
    EkWorld* m_world = nullptr;
    EkBlueprint* m_mounted = nullptr;
};

class WgBeamWeapon : public VoWeapon {
public:
    // Damage hits land more often the longer the trigger is held.
    static constexpr float kChargeRate = 3.0f;
    static constexpr float kHitThreshold = 0.5f;

    int GetPickupAmmo() override { return m_constants.pickupAmmo; }
    int GetMaxAmmo() override { return m_constants.maxAmmo; }
    int GetNbTechLevels() override { return 1; }
    float GetTechLevel() override { return 4.0f; }
    // No ammunition types: the level changes nothing.
    void SetTechLevel(float) override {}
    bool CreateHangingAmmo(int slot) override;

    float GetAccumulator() const { return m_accumulator; }
    void SetAccumulator(float a) { m_accumulator = a; }
    bool GetSentFiring() const { return m_sentFiring; }
    // The weapon is the local player's (its heap is this peer's).
    bool OwnedHere() const;
    // One charge step of dt seconds with the random value r (0..1): the
    // damage of the hit that lands (0: none); ammunition is spent by it.
    float Charge(float dt, float r);

protected:
    WgBeamWeapon(NfUIDHeap* heap, NfMain* main, WgBeamWeaponType* type);
    // The firing state and connections: from the weapon's own peer or the
    // host only (another peer could switch it on or aim it).
    bool TakesBeamEvent(const NfEvent& event) const;
    // Processed here and sent to the server only (reliable).
    void SendSelf(NfEvent& event);
    void SendFiring(bool on);
    // The firing state an event brought; a change that another peer made
    // is told on the console, naming the weapon's player.
    void TakeFiring(bool on);
    void SendConnection(unsigned uid, int index);
    // After the last unit: firing off, no connection, ammunition 0 at the
    // host.
    void RunDry();
    // The emitter: the carrier's "special0" node, or the hanging model's
    // fxNode, turned half a turn about its own up axis; without a model the
    // carrier's place and forward axis. False without a room.
    bool Emitter(const char* fxNode, EkPosition* at, EkMatrixRot* orientation);
    // The player who asked for the state.
    NfPlayer* Asker(const NfEvent& request) const;

    const WgConstants& m_constants;
    WgBeamWeaponType* m_beamType;
    bool m_sentFiring = false;
    float m_accumulator = 0.0f;
};
