#pragma once
#include "ek/collision/EkRigidBody.h"
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkPosition.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/objects/VoEventTable.h"
#include "voengine/objects/vehicles/VoVehicleStateEvent.h"

#include <memory>
#include <string>

class EkCamera;
class EkLight;
class EkProjector;
class EkWorld;
class NfServer;
class VoAI;
class VoCannon;
class VoVehicleShadowMap;
class VoVehicleSkin;
class VoVehicleType;
class VoWeapon;

// Door-key colours; a vehicle holds one flag per colour.
enum VOKEYCOLOR : int {
    VOKEY_GREEN = 0,
    VOKEY_BLUE = 1,
    VOKEY_BROWN = 2,
    VOKEY_PINK = 3,
    VOKEY_WHITE = 4,
    VOKEY_YELLOW = 5,
    VOKEY_COUNT = 6
};

// Base of every controllable unit (aircraft, ground and water units of the
// type plug-ins). It integrates a rigid body at a fixed step (12 ms, 25 ms
// for ground units, 33 ms for water units), tests it against water, ceiling
// and walls, detects rest and crashes, settles wrecks, carries the models
// of its skin, fuel, controls, weapons, cannons, keys and a chase camera,
// and keeps every peer alike through its state record. The unit's own
// forces and behaviour live in the slots RefreshVehicle, RefreshPhysics and
// the render hooks.
//
// Roles: the owner (the peer whose player heap holds the vehicle) decides
// and sends its state; the host applies damage, health, fuel, keys, kills
// and tech levels and relays; every peer applies what it receives.
class VoVehicle : public NfActor {
public:
    // What the records and the ticks need to know of a unit's kind.
    enum class Kind { kOther, kLandforce, kSeaforce };
    static constexpr int64_t kRestMs = 2000;
    // Damage that a crash through solid geometry sends: fatal to anything.
    static constexpr float kCrashDamage = 100000.0f;

    // type may be any type; a vehicle type gives the defaults (health, mass,
    // fuel, skins), otherwise those of a vehicle type are used.
    VoVehicle(NfUIDHeap* heap, NfMain* main, NfType* type, unsigned uid = 0);
    ~VoVehicle() override;

    void ProcessEvent(NfEvent* event) override;
    void SetFirstPerson(EkCamera* camera) override { SetThirdPerson(camera); }
    void SetThirdPerson(EkCamera* camera) override;
    void SetThirdPerson() override;
    void SetCamera(EkCamera* camera) override { m_camera = camera; }
    void SetHidden() override {}
    // The "textures" skin; stamps the uid on the state record.
    void Initialize() override;
    void AddChildObject(EkSrtNode* node) override;
    void Deactivate() override;
    void Activate() override;
    bool EnableBsp() override;
    bool DisableBsp() override;
    float GetGrade() override;
    bool IsBsp() override { return true; }
    PhOBB GetBody() override;
    EkCoord3d GetSpeed() override;
    float GetMass() override { return m_mass; }
    EkCoord3d GetPos() override { return m_body.pos; }
    EkCoord3d GetTargetPos() override { return GetPos() + m_boxCentre; }
    EkMatrixRot GetMatrix() override;
    EkRoom* GetRoom() override { return m_node.GetRoom(); }
    void SetXRayMode(EkColorFltA& colour) override;
    void ActorCollision(NfActor* other) override;
    VoVehicle* IsVehicle() override { return this; }

    // Slots of the unit classes. The base's are empty: a unit that applies
    // no forces stands still (the viewpoint of the tools is such a unit).
    virtual void SetSkin(const char* name);
    virtual void SetSticker(int, const char*) {}
    virtual float GetTechLevel() { return 0.0f; }
    virtual float GetMaxTechLevel() { return 0.0f; }
    virtual bool HasKey(int colour) const;
    virtual void RefreshVehicle(float) {}
    virtual void RefreshPhysics(float) {}
    virtual void PreRenderVehicle() {}
    virtual void PostRenderVehicle() {}
    virtual void PrimaryWeaponAttack(bool) {}
    virtual void SecondaryWeaponAttack(bool) {}
    virtual void PreRenderWeapons() {}
    virtual void SelectWeapon(VoWeapon*) {}
    virtual int GetSelectedWeapon() { return 0; }
    virtual void ActivateVehicle() {}
    virtual void DeactivateVehicle() {}
    // The host's handling of the vehicle's death: frags, statistics, the
    // kill message and a pickup where it fell.
    virtual void Destroy();
    virtual void InitReq(NfPlayer*) {}
    virtual bool IsAirCraft() { return false; }
    virtual bool IsAirUnit() { return false; }
    virtual bool IsLandforce() { return false; }
    virtual bool IsSeaforce() { return false; }
    virtual VoAI* CreateAI(VoVehicle*) { return nullptr; }

    // Camera.
    void SetCamSpeed(float speed) { m_camSpeed = speed; }
    float GetCamSpeed() const { return m_camSpeed; }
    void SetCamOffset(const EkCoord3d& offset) { m_camOffset = offset; }
    EkCoord3d GetCamOffset() const { return m_camOffset; }
    bool GetChaseCamera(float* speed, EkCoord3d* offset) override;
    bool SetChaseCamera(float speed, const EkCoord3d& offset) override;
    EkCamera* GetCamera() const { return m_camera; }
    float GetFollowFactor(int axis) const { return m_follow[axis]; }
    void SetFollowFactor(int axis, float f) { m_follow[axis] = f; }

    // Models and collision.
    void UpdateObjects();
    // 0 thirdperson, 1 damaged, 2 and above destroyed.
    EkNamedSrtNode* GetThirdPerson(int i) const;
    EkQuaternion GetRot() const { return m_body.orientation; }
    EkRigidBody& GetRigidBody() { return m_body; }
    VoVehicleSkin* GetSkin() const { return m_skin; }

    // Weapons.
    bool AddWeapon(const char* typeName);
    void AttachWeapon(VoWeapon* weapon);
    void DetachWeapon(VoWeapon* weapon);
    void DetachWeapon(const char* typeName);
    VoWeapon* GetWeaponByName(const char* typeName) const;
    VoWeapon* GetFirstWeapon() const { return m_weapons; }
    VoWeapon* GetPrimaryWeapon() const { return m_primary; }
    VoWeapon* GetSelectedWeaponPtr() const { return m_selected; }
    VoCannon* GetFirstCannon() const { return m_cannons; }

    // State.
    float GetThrottle() const { return m_throttle; }
    float GetBank() const { return m_bank; }
    float GetPitch() const { return m_pitch; }
    float GetTurn() const { return m_turn; }
    float GetThrust() const { return m_thrust; }
    float GetFuel() const { return m_fuel; }
    float GetFuelMax() const { return m_fuelCapacity; }
    float GetMaxHealth() const { return m_maxHealth; }
    VoAI* GetAI() const { return m_ai.get(); }
    bool IsOnGround() const { return m_onGround; }
    bool IsInWater() const { return m_inWater; }
    bool IsTooHigh() const { return m_tooHigh; }
    bool IsDestroyed() const { return m_destroyed; }
    bool IsStatic() const { return m_static; }
    bool IsPositionKnown() const { return m_positionKnown; }
    bool IsRoomKnown() const { return m_roomKnown; }
    int64_t GetRestTime() const { return m_restTime; }
    unsigned GetCollisionCountdown() const { return m_countdown; }
    unsigned GetLastAttacker() const { return m_lastAttacker; }
    int GetTechLevelTimesTen() const { return m_techLevel; }
    float GetWaterLevel() const { return m_waterLevel; }
    void SetImmortal(bool on) { m_immortal = on; }
    bool IsImmortal() const { return m_immortal; }
    void SetPickupType(const char* name) { m_pickupType = name ? name : ""; }
    const std::string& GetPickupType() const { return m_pickupType; }
    const VoVehicleStateEvent& GetStateRecord() const { return m_state; }
    Kind GetKind() const { return m_kind; }
    int64_t GetStep() const { return step; }
    // This peer owns the vehicle's heap.
    bool IsOwnedHere() const;
    // This peer aims the vehicle's cannons: its owner, or the host for the
    // mission's units.
    bool IsAimingPeer() const;
    // The muzzle-flash light at full intensity.
    void FlashLight();
    float GetLightIntensity() const { return m_lightIntensity; }
    EkLight* GetLight() const { return m_light; }
    EkProjector* GetShadowProjector() const { return m_shadow; }
    // The silhouette target and texture "shadowmap", for vehicle classes
    // that draw their own shadow.
    VoVehicleShadowMap* GetShadowMap() const { return m_shadowMap.get(); }
    // The body state and room id as a record carries them.
    VoBodyState GetBodyState() const;
    // One refresh tick of step milliseconds (what the refresh events do).
    void Tick(int64_t step);
    // The chase camera's step toward its place (end of every tick).
    void FollowCamera();

protected:
    friend class VoCannon;

    // The state request: sends the state when it moved past the thresholds.
    void SendStateIfChanged();
    void ApplyStateRecord(const NfEvent* event);
    void ApplyDamage(const NfEvent* event);
    void Explode(float radius);
    void WaterAndCeiling(const EkPosition& old, bool crashTest);
    // The world test of step 10 for a body on the swept path: a body that
    // met something new on its way since the last test is put back where it
    // first touched before its contacts are resolved.
    void SweptWorldTest(const EkPosition& old);
    void Splash();
    void PreRender();
    void PostRender();
    void PlaceCamera();
    // The ground shadow thrown away from the room's lights onto the static
    // geometry below; disabled without a light, option or ground.
    void UpdateShadow();
    // Player names over the other players' vehicles in sight ahead.
    void DrawNameTags();
    // Whether an event that changes health, fuel, keys, weapons, tech level
    // or life may be taken from its sender here.
    bool FromAuthority(const NfEvent* event) const;
    EkWorld* GetMissionWorld() const;
    EkRoom* RoomById(int id) const;

    VoVehicleType* m_vtype = nullptr;
    Kind m_kind = Kind::kOther;
    EkLight* m_light = nullptr;
    float m_lightIntensity = 0.0f;
    EkCamera* m_camera = nullptr;
    EkRigidBody m_body;
    EkCoord3d m_size;
    EkCoord3d m_boxCentre;
    EkCoord3d m_boxExtents;
    std::unique_ptr<VoVehicleShadowMap> m_shadowMap;
    EkProjector* m_shadow = nullptr;
    EkNamedSrtNode* m_models[3] = {nullptr, nullptr, nullptr};
    NfType* m_explosionType = nullptr;
    NfType* m_uwExplosionType = nullptr;
    NfType* m_splashType = nullptr;
    std::string m_pickupType;
    std::unique_ptr<VoAI> m_ai;
    VoVehicleSkin* m_skin = nullptr;
    float m_maxHealth = 100.0f;
    float m_fuelCapacity = 100.0f;
    float m_mass = 50.0f;
    float m_fuel = 100.0f;
    float m_typeValue = 0.0f;
    float m_derived[3] = {0.0f, 0.0f, 0.0f};
    unsigned m_countdown = 0;
    // Where the body was at its last world test, and where the last moving
    // tick left it (anything else at the next tick is a jump).
    PhOBB m_testedBody;
    EkCoord3d m_testedPos;
    EkQuaternion m_testedTurn;
    EkCoord3d m_tickEnd;
    bool m_sweepKnown = false;
    int m_techLevel = 0;
    EkCoord3d m_camOffset{0.0f, 0.1f, -0.75f};
    float m_camSpeed = 0.7f;
    float m_follow[3] = {1.0f, 1.0f, 1.0f};
    bool m_prevInWater = false;
    float m_thrust = 0.0f;
    float m_throttle = 0.0f;
    float m_pitch = 0.0f;
    float m_bank = 0.0f;
    float m_turn = 0.0f;
    bool m_boxPending = true;
    bool m_static = false;
    int64_t m_restTime = 1999;
    bool m_destroyed = false;
    bool m_onGround = false;
    bool m_inWater = false;
    bool m_tooHigh = false;
    float m_waterLevel = 0.0f;
    bool m_positionKnown = false;
    bool m_roomKnown = false;
    bool m_immortal = false;
    bool m_modelsStale = true;
    bool m_keys[VOKEY_COUNT] = {};
    unsigned m_lastAttacker = 0;
    VoWeapon* m_weapons = nullptr;
    VoWeapon* m_primary = nullptr;
    VoWeapon* m_selected = nullptr;
    VoCannon* m_cannons = nullptr;
    VoVehicleStateEvent m_state;

private:
    // What the vehicle does with each event code it takes (VoVehicleEvents.cpp);
    // the codes it has no row for go to NfActor.
    static const VoEventTable<VoVehicle>& Events();
    NfServer* Server() const;
    // The owner's AI, made on first use; null on other peers or for a unit
    // without one.
    VoAI* OwnAI();
    void PlaceStaticNode();
    // A control event's value, unless the vehicle is destroyed.
    bool ControlValue(const NfEvent* event, int32_t* value) const;
    void SetControl(float& control, float value);

    void OnStateRecord(NfEvent* event);
    void OnControlRecord(NfEvent* event);
    void OnCannonRecord(NfEvent* event);
    void OnAITask(NfEvent* event);
    void OnRefresh(NfEvent* event);
    void OnPreRender(NfEvent* event);
    void OnPostRender(NfEvent* event);
    void OnInitRequest(NfEvent* event);
    void OnStateRequest(NfEvent* event);
    void OnSetPos(NfEvent* event);
    void OnSetSpeed(NfEvent* event);
    void OnSetAxisRotation(NfEvent* event);
    void OnSetMatrixRotation(NfEvent* event);
    void OnSetQuaternionRotation(NfEvent* event);
    void OnSetRoom(NfEvent* event);
    void OnSetName(NfEvent* event);
    void OnTurnSet(NfEvent* event);
    void OnPitchSet(NfEvent* event);
    void OnBankSet(NfEvent* event);
    void OnThrustSet(NfEvent* event);
    void OnThrustApply(NfEvent* event);
    void OnActivate(NfEvent* event);
    void OnDeactivate(NfEvent* event);
    void OnKill(NfEvent* event);
    void OnSetSkin(NfEvent* event);
    void OnSetSticker(NfEvent* event);
    void OnApplyForce(NfEvent* event);
    void OnApplyImpulse(NfEvent* event);
    void OnApplyDamage(NfEvent* event);
    void OnApplyHealth(NfEvent* event);
    void OnApplyFuel(NfEvent* event);
    void OnHealthSet(NfEvent* event);
    void OnHealthBoost(NfEvent* event);
    void OnWeaponUse(NfEvent* event);
    void OnWeaponGive(NfEvent* event);
    void OnWeaponCycle(NfEvent* event);
    void OnPrimaryAttack(NfEvent* event);
    void OnSecondaryAttack(NfEvent* event);
    void OnGiveKey(NfEvent* event);
    void OnSetTechLevel(NfEvent* event);
    void OnAddTechLevel(NfEvent* event);
    void OnAIActivate(NfEvent* event);
    void OnAIDeactivate(NfEvent* event);
    void OnAISetStayRoom(NfEvent* event);
    void OnAISetAggression(NfEvent* event);
    void OnAISetPickupPrio(NfEvent* event);
    void OnAISetAttackPrio(NfEvent* event);
    void OnAISetTargetSquad(NfEvent* event);
    void OnAISetProperty(NfEvent* event);
    void OnAISetWimpy(NfEvent* event);
    void OnAIAddRoutePoint(NfEvent* event);
    void OnAIClearRoute(NfEvent* event);
    void OnAIDropTasks(NfEvent* event);
};
