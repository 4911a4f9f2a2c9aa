/*
 * Builds and tears down the base vehicle, and holds its skin models, body queries, collision
 * pushes, chase camera and weapon list. The constructor takes its figures from the vehicle type
 * and leaves the models to SetSkin, which Initialize calls first. The rigid body holds the true
 * position and rotation; UpdateObjects copies them to the scene node under which the models hang.
 * Weapons form a singly linked list headed by m_weapons, and AddWeapon sets a new one up through
 * events that are handled here and also sent to the server. Many steps tolerate a missing type,
 * world or model, so a vehicle can exist before it has any of them.
 */
#include "voengine/objects/VoVehicle.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/core/event/NfEventImpulse.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/console/NfText.h"
#include "voengine/objects/VoGroundShadow.h"
#include "voengine/objects/VoRotation.h"
#include "voengine/objects/ai/VoAI.h"
#include "voengine/objects/vehicles/VoCannon.h"
#include "voengine/objects/vehicles/VoVehicleShadowMap.h"
#include "voengine/objects/vehicles/VoVehicleSkin.h"
#include "voengine/objects/vehicles/VoVehicleType.h"
#include "voengine/objects/weapons/VoWeapon.h"
#include "voengine/objects/weapons/VoWeaponType.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr float kPi = 3.14159265358979f;

// Gives null for a null type, for one that is no actor type and for an actor type that is no
// vehicle type, so the constructor can take any type.
VoVehicleType* VehicleTypeOf(NfType* type)
{
    NfActorType* actor = type ? type->IsActorType() : nullptr;
    return actor ? actor->IsVehicleType() : nullptr;
}

// The type is looked up first, and LoadType runs only for a name the database knows; an unknown
// name or a missing database gives null.
NfType* LoadedType(NfMain* main, const char* name)
{
    NfDatabase* database = main ? main->GetDatabase() : nullptr;
    if (!database)
        return nullptr;
    NfType* type = database->GetType(name, true);
    if (type)
        database->LoadType(name);
    return type;
}

// Whether the world still holds the light (a world deleted first deleted
// it).
bool HoldsLight(EkWorld* world, const EkLight* light)
{
    // The light is only compared by address and never read, so a pointer to a light that is
    // already deleted may be passed in.
    if (!world || !light)
        return false;
    // The world is itself a room: the walk starts with its own lights, goes on to the first entry
    // of world->rooms and from there follows nextRoom.
    for (EkRoom* r = world; r; r = r == world ? world->rooms : r->nextRoom)
        for (EkLight* l = r->GetNextLight(nullptr); l; l = r->GetNextLight(l))
            if (l == light)
                return true;
    return false;
}

} // namespace

VoVehicle::VoVehicle(NfUIDHeap* heap, NfMain* main, NfType* type, unsigned uid)
    : NfActor(heap, main, type, uid), m_vtype(VehicleTypeOf(type))
{
    // These stay null when the database is absent or lacks the type.
    m_explosionType = LoadedType(main, "FxExplosionAnim");
    m_uwExplosionType = LoadedType(main, "FxUwExplosionAnim");
    m_splashType = LoadedType(main, "FxWaterSplash");
    // Without a vehicle type the member defaults stand: mass 50, health 100 and fuel 100.
    if (m_vtype) {
        m_mass = m_vtype->GetMass();
        m_maxHealth = m_vtype->GetHealth();
        m_fuelCapacity = m_vtype->GetFuelCapacity();
        m_typeValue = m_vtype->GetTypeValue();
        if (m_vtype->IsLandforceType())
            m_kind = Kind::kLandforce;
        else if (m_vtype->IsSeaforceType())
            m_kind = Kind::kSeaforce;
    }
    // Health and fuel start full, so this must follow the type's figures above.
    m_health = m_maxHealth;
    m_fuel = m_fuelCapacity;
    EkWorld* world = GetMissionWorld();
    m_shadow = vo_ground_shadow::Make(world, m_vtype ? GtTextureReference::GetTexture(m_vtype->GetShadowTexture()) : nullptr);
    fixedStep = true;
    step = m_kind == Kind::kLandforce ? 25 : (m_kind == Kind::kSeaforce ? 33 : 12);
    // The identity rotation has to be in place before the auxiliary values are computed and before
    // the state record takes its first copy of the body.
    m_body.orientation = EkQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
    m_body.CalcAuxiliary();
    VoBodyState s = GetBodyState();
    m_state.SetBodyState(s);
    // Until the vehicle is placed the light waits in the mission's world;
    // the pre-render pass takes it to the vehicle's room.
    EkRoom* lightRoom = m_node.GetRoom() ? m_node.GetRoom() : world;
    if (lightRoom) {
        EkLight proto;
        // The light starts dark and switched off; FlashLight turns it on. The local prototype is
        // only a pattern, and the light that AddToRoom returns is the one kept.
        proto.on = false;
        proto.intensity = 0.0f;
        proto.innerRange = 3.0f;
        proto.range = 7.0f;
        proto.color = EkColorFlt(1.0f, 1.0f, 0.5f);
        // Not hung below the scene node: a world deleted before the
        // vehicle takes the light with it, and the node must not be left
        // holding it. The pre-render pass carries it along.
        m_light = proto.AddToRoom(lightRoom);
    }
    // The game's device; a bank attached to a device of its own (a tool's
    // or a test's) gives that one.
    GtTextureBank* bank = main ? main->GetTextureBank() : nullptr;
    GtDevice* device = main && main->GetDevice() ? main->GetDevice() : (bank ? bank->GetDevice() : nullptr);
    m_shadowMap.reset(new VoVehicleShadowMap(bank, device));
}

VoVehicle::~VoVehicle()
{
    // A mission that deleted its world first took the light and the
    // projector with it.
    if (m_light && HoldsLight(GetMissionWorld(), m_light))
        m_light->DeleteHierarchy();
    m_light = nullptr;
    // As with the light, the projector is deleted only while the mission's world still holds it;
    // otherwise it would be deleted twice.
    if (vo_ground_shadow::Holds(GetMissionWorld(), m_shadow))
        delete m_shadow;
    m_shadow = nullptr;
    for (EkNamedSrtNode*& m : m_models) {
        if (!m)
            continue;
        m->DeleteHierarchy();
        m = nullptr;
    }
    m_ai.reset();
    const bool local = IsOwnedHere();
    // Each pass unlinks the head, so the loop ends. Detaching comes before the release event, so
    // the weapon no longer points at this vehicle when it handles the event. Only the owning peer
    // releases the weapons; elsewhere they are just unlinked.
    while (m_weapons) {
        VoWeapon* w = m_weapons;
        DetachWeapon(w);
        if (local) {
            NfEvent release(w->GetUID(), EVENT_WEAPON_RELEASE);
            release.Process(m_main);
        }
    }
    // Nothing here moves the head on, so the loop relies on each cannon taking itself off
    // m_cannons as it is deleted.
    while (m_cannons)
        delete m_cannons;
}

// Null without a main object, a mission host or a world, so callers must check the result.
EkWorld* VoVehicle::GetMissionWorld() const
{
    NfMissionHost* mission = m_main ? m_main->GetMissionHost() : nullptr;
    return mission ? mission->GetWorld() : nullptr;
}

EkRoom* VoVehicle::RoomById(int id) const
{
    EkWorld* world = GetMissionWorld();
    return world ? world->GetRoomById(id) : nullptr;
}

bool VoVehicle::IsOwnedHere() const { return GetHeap() && GetHeap()->IsLocalHeap(); }

bool VoVehicle::IsAimingPeer() const
{
    if (IsOwnedHere())
        return true;
    // The top byte of a uid names its heap: 0xFE000012 >> 24 gives 0xFE, the heap of the mission's
    // units, which the host aims.
    return (GetUID() >> 24) == 0xFE && IsServer();
}

void VoVehicle::FlashLight()
{
    // The intensity is kept apart from the light, so it is set even when the vehicle has none.
    m_lightIntensity = 1.0f;
    if (m_light) {
        m_light->intensity = 1.0f;
        m_light->on = true;
    }
}

VoBodyState VoVehicle::GetBodyState() const
{
    VoBodyState s;
    s.pos = m_body.pos;
    s.orientation = m_body.orientation;
    s.momentum = m_body.momentum;
    s.angularMomentum = m_body.angularMomentum;
    // A vehicle not yet placed reports the world's own room id, or 0 when there is no world
    // either.
    EkRoom* room = m_node.GetRoom();
    if (!room)
        room = GetMissionWorld();
    s.roomId = room ? room->GetRoomId() : 0;
    return s;
}

void VoVehicle::Initialize()
{
    SetSkin("textures");
    m_state.SetTarget(GetUID());
}

void VoVehicle::AddChildObject(EkSrtNode* node)
{
    if (node)
        node->SetParent(&m_node);
}

void VoVehicle::Deactivate()
{
    m_active = false;
    m_destroyed = true;
}

void VoVehicle::Activate()
{
    m_active = true;
    m_destroyed = false;
}

// Returns the state before the call. A vehicle with no health left has its collision tree switched
// off instead, and without a first model nothing changes.
bool VoVehicle::EnableBsp()
{
    const bool was = m_bspEnabled;
    if (m_models[0]) {
        if (m_health > 0.0f) {
            m_models[0]->EnableDynamicBsp(true);
            m_bspEnabled = true;
        } else {
            m_models[0]->DisableDynamicBsp(true);
            m_bspEnabled = false;
        }
    }
    return was;
}

bool VoVehicle::DisableBsp()
{
    const bool was = m_bspEnabled;
    if (m_models[0])
        m_models[0]->DisableDynamicBsp(true);
    // Cleared even without a model, unlike in EnableBsp, which leaves the flag alone in that case.
    m_bspEnabled = false;
    return was;
}

float VoVehicle::GetGrade() { return m_vtype ? m_vtype->GetVehicleGrade() : 0.0f; }

EkMatrixRot VoVehicle::GetMatrix() { return VoMatrixOf(m_body.orientation); }

PhOBB VoVehicle::GetBody()
{
    PhOBB box;
    box.room = m_node.GetRoom();
    box.axes = GetMatrix();
    const EkMatrixRot& r = box.axes;
    // The box centre is stored in model space, so it is turned by the body's axes before the
    // position is added. With no rotation, a centre of (0, 1, 0) and a body at (10, 5, 0) give
    // (10, 6, 0).
    box.centre = r.row0 * m_boxCentre.x + r.row1 * m_boxCentre.y + r.row2 * m_boxCentre.z + m_body.pos;
    box.extents = m_boxExtents;
    return box;
}

EkCoord3d VoVehicle::GetSpeed()
{
    if (m_static)
        return EkCoord3d();
    // The velocity is refreshed before it is read; a static vehicle reports zero whatever its body
    // holds.
    m_body.CalcAuxiliary();
    return m_body.velocity;
}

void VoVehicle::SetXRayMode(EkColorFltA& colour)
{
    for (EkNamedSrtNode* m : m_models)
        if (m)
            m->SetXRay(colour, true);
}

EkNamedSrtNode* VoVehicle::GetThirdPerson(int i) const
{
    // Out-of-range indices are clamped: -1 gives model 0 and 7 gives model 2. The result is still
    // null if the skin has no such model.
    if (i < 0)
        i = 0;
    return m_models[i > 2 ? 2 : i];
}

// The range test comes first, so a bad colour never indexes the array.
bool VoVehicle::HasKey(int colour) const { return colour >= 0 && colour < VOKEY_COUNT && m_keys[colour]; }

void VoVehicle::SetThirdPerson(EkCamera* camera)
{
    m_camera = camera;
    m_thirdPerson = true;
    if (camera) {
        camera->SetRoom(m_node.GetRoom());
        // With no parent, the camera's local position is not relative to the vehicle, so the
        // node's position is added in, plus 4 units of height.
        camera->SetParent(nullptr);
        camera->localPos = m_node.localPos + EkCoord3d(0.0f, 4.0f, 0.0f);
        camera->NotifyChange();
    }
    for (EkNamedSrtNode* m : m_models)
        if (m)
            m->SetVampireMode(EK_VAMPIREMODE(0), true);
}

void VoVehicle::SetThirdPerson()
{
    m_camera = nullptr;
    m_thirdPerson = false;
    for (EkNamedSrtNode* m : m_models)
        if (m)
            m->SetVampireMode(EK_VAMPIREMODE(0), true);
}

void VoVehicle::UpdateObjects()
{
    // Does nothing until m_modelsStale is set, so code that moves the body or changes its room
    // must set the flag for the node and models to follow.
    if (!m_modelsStale)
        return;
    m_modelsStale = false;
    for (EkNamedSrtNode* m : m_models)
        if (m)
            m->SetRoom(m_node.GetRoom(), true);
    m_node.localPos = m_body.pos;
    m_node.localRot = GetMatrix();
    m_node.NotifyChange();
}

// Swaps all three models for those of the named skin. An unknown skin, one without an intact
// model, or the skin already worn leaves everything as it is.
void VoVehicle::SetSkin(const char* name)
{
    VoVehicleSkin* skin = m_vtype ? m_vtype->GetSkinByName(name) : nullptr;
    if (!skin || !skin->GetThirdPerson() || skin == m_skin)
        return;
    // Checked before m_skin is changed, so a call made without a world can be repeated later with
    // the same name.
    EkWorld* world = GetMissionWorld();
    if (!world)
        return;
    for (EkNamedSrtNode*& m : m_models) {
        if (!m)
            continue;
        m->DeleteHierarchy();
        m = nullptr;
    }
    m_skin = skin;
    EkBlueprint* prints[3] = {skin->GetThirdPerson(), skin->GetDamaged(), skin->GetDestroyed()};
    for (int i = 0; i < 3; ++i) {
        if (!prints[i])
            continue;
        EkNamedSrtNode* m = prints[i]->MakeInstance(world, true);
        if (!m)
            continue;
        m->SetParent(&m_node);
        m->localPos = EkCoord3d();
        m->SetMatrixRotation();
        m->localRot = EkMatrixRot();
        // The models are turned half round about the vertical axis relative to the vehicle's node.
        m->localRot.RotateByYAxis(kPi);
        m->NotifyChange();
        // Every model starts hidden; only the intact one is shown below.
        m->Hide(true);
        m_models[i] = m;
    }
    if (EkNamedSrtNode* model = m_models[0]) {
        model->CreateDynamicBsp(true);
        model->Unhide(true);
        // The collision box is measured once, from the first intact model, so a later skin does
        // not change the vehicle's size.
        if (m_boxPending) {
            m_boxCentre = EkCoord3d();
            model->CalcBox(m_boxExtents, m_boxCentre, true);
            m_size = m_boxExtents;
            m_boxPending = false;
        }
        model->SetObjectID(GetUID(), true);
    }
    // The instances were made in the world, so they are moved to the room the vehicle is in.
    for (EkNamedSrtNode* m : m_models)
        if (m)
            m->SetRoom(m_node.GetRoom(), true);
}

void VoVehicle::ActorCollision(NfActor* other)
{
    if (!other)
        return;
    const EkCoord3d v = GetSpeed();
    // A squared speed of 0.01 is a speed of 0.1; anything slower pushes nothing, which also keeps
    // the division below away from zero.
    if (v.Dot(v) <= 0.01f)
        return;
    const EkCoord3d d = other->GetPos() - GetPos();
    // The other actor lies behind the direction of travel, so it gets no push.
    if (v.Dot(d) < 0.0f)
        return;
    const float dl = std::sqrt(d.Dot(d));
    // k is the cosine of the angle between the motion and the line to the other actor, raised by
    // 0.1 unless it is above 0.9. For v = (3, 0, 0) and d = (4, 3, 0) it is 12 / (3 * 5) = 0.8,
    // raised to 0.9; a mass of 50 then gives an impulse of (135, 0, 0). Two actors at the same
    // place count as head-on, with k = 1.
    float k = dl > 0.0f ? v.Dot(d) / (std::sqrt(v.Dot(v)) * dl) : 1.0f;
    if (k <= 0.9f)
        k += 0.1f;
    NfEventImpulse push(other->GetUID(), EVENT_APPLYIMPULSE);
    push.SetPoint(EkCoord3d());
    push.SetImpulse(v * (m_mass * k));
    push.SendToServer(m_main ? m_main->GetServer() : nullptr, true);
}

// Weapons.

bool VoVehicle::AddWeapon(const char* typeName)
{
    if (!IsOwnedHere() || !typeName)
        return false;
    if (m_main)
        m_main->Write("AddWeapon %s 0x%x\n", typeName, GetUID());
    NfDatabase* database = m_main ? m_main->GetDatabase() : nullptr;
    // Only a weapon type can be mounted: a peer names the type, and any
    // other type under a "Wp..." name would be made and driven as a weapon.
    VoWeaponType* type = VoWeaponType::FromType(database ? database->GetType(typeName, true) : nullptr);
    if (!type || !m_models[0])
        return false;
    // The type's mount name gives the node names to look for: "gun" would look for "gun0",
    // "gun_left0" and "gun_right0". One match is enough.
    const char* prefix = type->GetMountName();
    EkNamedSrtNode* mounts[3] = {};
    const char* formats[3] = {"%s0", "%s_left0", "%s_right0"};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        char name[160];
        std::snprintf(name, sizeof name, formats[i], prefix ? prefix : "");
        mounts[i] = m_models[0]->GetByName(name, true);
        any = any || mounts[i];
    }
    if (!any) {
        if (m_main)
            m_main->Write("\x01VoVehicle: No slots found for %s\x07\n", type->GetName());
        return false;
    }
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    // The weapon is made in the heap that the vehicle's uid names, so both belong to the same
    // player; without a server the vehicle's own heap serves.
    NfUIDHeap* heap = server ? server->GetUIDHeapByID(int(GetUID() >> 24)) : GetHeap();
    NfTypeInstance* weapon = type->CreatePublicInstance(heap);
    // A weapon that could not be made mounts nothing.
    if (!weapon)
        return false;
    for (EkNamedSrtNode* m : mounts) {
        if (!m)
            continue;
        NfEventCoord3d slot(weapon->GetUID(), EVENT_WEAPON_ADDSLOTPOS);
        slot.SetValue(m->localPos);
        slot.Process(m_main);
        slot.SendToServerOnly(server, true);
    }
    NfEventInteger owner(weapon->GetUID(), EVENT_WEAPON_SETOWNER);
    owner.SetValue(int32_t(GetUID()));
    owner.Process(m_main);
    owner.SendToServerOnly(server, true);
    // Looked up only after the owner event has been handled here, because the search covers this
    // vehicle's list. A weapon not found there gets no ammunition.
    VoWeapon* w = GetWeaponByName(typeName);
    NfEventInteger ammo(weapon->GetUID(), EVENT_WEAPON_SETAMMO);
    ammo.SetValue(w ? w->GetPickupAmmo() : 0);
    ammo.Process(m_main);
    ammo.SendToServerOnly(server, true);
    NfEventFloat level(weapon->GetUID(), EVENT_WEAPON_SETTECHLEVEL);
    level.SetValue(GetTechLevel());
    level.Process(m_main);
    level.SendToServerOnly(server, true);
    return true;
}

void VoVehicle::AttachWeapon(VoWeapon* weapon)
{
    if (!weapon)
        return;
    // Attaching a weapon twice would link it to itself and make the list endless.
    for (VoWeapon* w = m_weapons; w; w = w->m_nextWeapon)
        if (w == weapon)
            return;
    // New weapons go to the front, so GetWeaponByName finds the latest of several with the same
    // name.
    weapon->m_nextWeapon = m_weapons;
    m_weapons = weapon;
    weapon->m_owner = this;
    weapon->m_ownerUid = GetUID();
}

void VoVehicle::DetachWeapon(VoWeapon* weapon)
{
    if (!weapon)
        return;
    // The selected and primary pointers refer into the list and must not outlive the weapon's
    // place in it.
    if (m_selected == weapon)
        m_selected = nullptr;
    if (m_primary == weapon)
        m_primary = nullptr;
    // Walking the links rather than the weapons lets the head be removed in the same way as the
    // others.
    for (VoWeapon** link = &m_weapons; *link; link = &(*link)->m_nextWeapon) {
        if (*link == weapon) {
            *link = weapon->m_nextWeapon;
            break;
        }
    }
    weapon->m_nextWeapon = nullptr;
    weapon->m_owner = nullptr;
}

void VoVehicle::DetachWeapon(const char* typeName) { DetachWeapon(GetWeaponByName(typeName)); }

VoWeapon* VoVehicle::GetWeaponByName(const char* typeName) const
{
    if (!typeName)
        return nullptr;
    for (VoWeapon* w = m_weapons; w; w = w->m_nextWeapon)
        if (nftext::CompareNoCase(w->GetName(), typeName) == 0)
            return w;
    return nullptr;
}

bool VoVehicle::GetChaseCamera(float* speed, EkCoord3d* offset)
{
    // Either pointer may be null when the caller wants just the other value.
    if (speed)
        *speed = m_camSpeed;
    if (offset)
        *offset = m_camOffset;
    return true;
}

bool VoVehicle::SetChaseCamera(float speed, const EkCoord3d& offset)
{
    m_camSpeed = speed;
    m_camOffset = offset;
    return true;
}
