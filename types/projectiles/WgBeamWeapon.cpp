/*
 * Loads the mounted model of a beam weapon type and gives its weapons their common firing, hit and
 * hanging code. LoadOwn must have succeeded before CreateHangingAmmo can hang anything, because
 * the instances are made from the blueprint kept in m_mounted. Firing and connection changes leave
 * through SendSelf, while Charge turns held time into hits and spends m_ammo. RunDry closes the
 * sequence once the ammunition is gone.
 */
#include "WgBeamWeapon.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/mission/VoMission.h"
#include "voengine/objects/VoObjects.h"
#include "voengine/objects/weapons/VoWeapons.h"

#include <cmath>

namespace {

constexpr int kBeamWeaponLoadFlags = 8192;
constexpr float kPi = 3.14159265358979f;

} // namespace

// ---- type

WgBeamWeaponType::WgBeamWeaponType(NfDatabase* database, const WgConstants& constants, const Scene& scene)
    : WgWeaponType(database, constants), m_scene(scene)
{
}

// Covers a type destroyed without FreeOwn; after FreeOwn the pointer is null and the delete does
// nothing.
WgBeamWeaponType::~WgBeamWeaponType()
{
    delete m_world;
    m_world = nullptr;
}

bool WgBeamWeaponType::LoadOwn()
{
    NfMain* main = GetMain();
    NfDatabase* database = GetDatabase();
    EkRoot* root = database ? database->GetEkRoot() : nullptr;
    if (!root || !m_textures)
        return false;
    // A world left from an earlier failed attempt is used again, so calling this twice does not
    // leak one.
    if (!m_world) {
        m_world = new EkWorld(root);
        m_world->name.SetName(m_scene.world);
    }
    m_textures->AddSearchPath("%s", m_scene.textures);
    EkLoadedScene* scene = m_world->LoadSceneEkf(m_scene.file, m_textures, kBeamWeaponLoadFlags, nullptr);
    if (!scene) {
        if (main)
            main->Write("%s", m_scene.sceneLine);
        return false;
    }
    m_mounted = scene->GetBlueprintByName(m_scene.model);
    // Only the loaded scene object goes here; the blueprint taken from it stays in use until
    // FreeOwn.
    delete scene;
    if (!m_mounted) {
        if (main)
            main->Write("%s", m_scene.modelLine);
        return false;
    }
    return LoadPart();
}

void WgBeamWeaponType::FreeOwn()
{
    // The part is freed while the world still exists, and m_mounted is cleared because its scene
    // was loaded into the world deleted next.
    FreePart();
    m_mounted = nullptr;
    delete m_world;
    m_world = nullptr;
}

// ---- weapon

WgBeamWeapon::WgBeamWeapon(NfUIDHeap* heap, NfMain* main, WgBeamWeaponType* type)
    : VoWeapon(heap, main, type), m_constants(type->Constants()), m_beamType(type)
{
    m_showsHanging = m_constants.hanging;
    m_hangingOnlySelected = m_constants.keepModels;
    m_targeting = m_constants.targetLock;
    m_fireInterval = 0.0f;
    m_hangingGrowTime = 0.8f;
    m_techLevel = 4.0f;
    m_crosshair = GtTextureReference::GetTexture(type->GetCrosshair());
}

bool WgBeamWeapon::OwnedHere() const { return GetHeap() && GetHeap()->IsLocalHeap(); }

bool WgBeamWeapon::TakesBeamEvent(const NfEvent& event) const { return VoFromOwnerOrHost(*this, event); }

void WgBeamWeapon::SendSelf(NfEvent& event)
{
    event.SetReliable(true);
    event.Process(m_main);
    event.SendToServerOnly(m_main ? m_main->GetServer() : nullptr, true);
}

void WgBeamWeapon::SendFiring(bool on)
{
    NfEventBoolean e(GetUID(), EVENT_WEAPON_SETBEAM);
    e.SetValue(on);
    SendSelf(e);
}

void WgBeamWeapon::TakeFiring(bool on)
{
    // Only a real change on a weapon of another peer is reported, so repeated events stay quiet.
    // The top byte of the weapon's UID is the player ID: 0x05000012 belongs to player 5.
    if (on != m_trigger && !OwnedHere() && m_main) {
        NfServer* server = m_main->GetServer();
        const NfPlayer* player = server ? server->GetPlayerByID(int(GetUID() >> 24)) : nullptr;
        const NfType* type = GetType();
        m_main->Write("%s of %s is %s\n", type && type->GetName() ? type->GetName() : "?",
                      player && player->GetName() ? player->GetName() : "?", on ? "on" : "off");
    }
    m_trigger = on;
}

void WgBeamWeapon::SendConnection(unsigned uid, int index)
{
    NfEvent2Integers e(GetUID(), EVENT_WEAPON_SETBEAMCONNECTION);
    // The event carries signed integers; the bits of the uid survive the cast, and the receiving
    // ProcessEvent casts them back to unsigned.
    e.SetFirst(int32_t(uid));
    e.SetSecond(index);
    SendSelf(e);
}

void WgBeamWeapon::RunDry()
{
    // Firing and connection go through SendSelf and so take effect here too. The ammunition event
    // goes straight to the server, since the callers get here only when m_ammo is already used up.
    SendFiring(false);
    SendConnection(0, 0);
    NfEventInteger ammo(GetUID(), EVENT_WEAPON_SETAMMO);
    ammo.SetValue(0);
    ammo.SendToServer(m_main ? m_main->GetServer() : nullptr, true);
}

NfPlayer* WgBeamWeapon::Asker(const NfEvent& request) const
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    // The top byte of the sender is the player ID, as with the weapon's own UID. Without a server
    // there is no asker, and so no reply is sent.
    return server ? server->GetPlayerByID(int(request.GetSender() >> 24)) : nullptr;
}

float WgBeamWeapon::Charge(float dt, float r)
{
    m_accumulator += kChargeRate * dt;
    // With r at most 1, nothing lands before 0.5 has built up, about a sixth of a second of
    // holding. At 1.0, any r from 0.5 upwards lands, so a longer wait makes a hit more likely and
    // stronger.
    if (!(r * m_accumulator >= kHitThreshold))
        return 0.0f;
    // The damage uses the full accumulated value, the ammunition its doubled whole part. With 0.8
    // stored and r = 0.7, 0.56 passes the threshold: the charge is 0.8 and floor(1.6) = 1 unit is
    // spent.
    const float charge = m_accumulator;
    const float twice = 2.0f * m_accumulator;
    const float whole = std::floor(twice);
    m_ammo -= int(whole);
    // One large step can cost more units than are left; the hit still counts in full.
    if (m_ammo < 0)
        m_ammo = 0;
    m_accumulator = twice - whole;
    return charge;
}

// The outputs are written only when true is returned, so callers must check the result. The
// direction comes from the mount even when the position is taken from the hanging model's node.
bool WgBeamWeapon::Emitter(const char* fxNode, EkPosition* at, EkMatrixRot* orientation)
{
    if (!m_owner)
        return false;
    EkNamedSrtNode* model = GetParentMesh();
    EkNamedSrtNode* node = model ? model->GetByName("special0", true) : nullptr;
    if (node && node->GetRoom()) {
        // Brings the node's world transform up to date before it is read below.
        node->GetWorldRelation();
        *at = node->world.pos;
        at->room = node->GetRoom();
        EkNamedSrtNode* hung = dynamic_cast<EkNamedSrtNode*>(GetHangingModel(0));
        EkNamedSrtNode* fx = hung ? hung->GetByName(fxNode, true) : nullptr;
        if (fx) {
            fx->GetWorldRelation();
            *at = fx->world.pos;
        }
        EkMatrixRot r = static_cast<const EkMatrixRot&>(node->world);
        // Negating two of the three rows is a half turn about the remaining one; negating a single
        // row would mirror the axes.
        r.row0 = r.row0.Negate();
        r.row2 = r.row2.Negate();
        *orientation = r;
        return true;
    }
    // A carrier without the mount: the beam leaves its centre, forward.
    if (!m_owner->GetRoom())
        return false;
    *at = m_owner->GetPos();
    at->room = m_owner->GetRoom();
    EkMatrixRot r = VoMatrixOf(m_owner->GetRot());
    r.row0 = r.row0.Negate();
    r.row2 = r.row2.Negate();
    *orientation = r;
    return true;
}

bool WgBeamWeapon::CreateHangingAmmo(int slot)
{
    if (!m_owner)
        return false;
    if (slot == -1) {
        // Never asks for more models than there are units: with 2 units and 4 slots, only slots 0
        // and 1 are filled.
        const int n = m_ammo < m_slotCount ? m_ammo : m_slotCount;
        bool made = true;
        for (int i = 0; i < n; ++i)
            made = CreateHangingAmmo(i) && made;
        return made;
    }
    // Nothing to do counts as success: an unknown slot, one already filled, or as many models
    // hanging as there is ammunition.
    if (slot < 0 || slot >= m_slotCount || m_hangingCount >= m_ammo || m_hanging[slot])
        return true;
    EkBlueprint* blueprint = m_beamType->GetMountedModel();
    NfMission* mission = m_main ? m_main->GetCurrentMission() : nullptr;
    EkWorld* world = mission ? mission->GetWorld() : nullptr;
    if (!blueprint || !world)
        return false;
    EkNamedSrtNode* parent = GetParentMesh();
    EkNamedSrtNode* model = blueprint->MakeInstance(world, true);
    if (!model)
        return false;
    model->SetRoom(m_owner->GetRoom(), true);
    // The model hangs on the carrier's node, not on the parent mesh, so the mesh's own rotation
    // and position have to be worked into the local transform below.
    model->SetParent(m_owner->GetNode());
    model->Hide(true);
    model->SetMatrixRotation();
    EkMatrixRot base;
    EkCoord3d basePos;
    if (parent) {
        parent->GetRotation(base);
        basePos = parent->localPos;
    }
    EkMatrixRot half;
    half.RotateByYAxis(kPi);
    half.RotateByMatrixRot(base);
    // Starts at the reduced hanging scale, after the half turn and the mesh's rotation are
    // combined.
    half.ScaleTo(kHangingStartScale);
    model->localRot = half;
    // The slot offset is added to the mesh's position first, and the sum is then turned by the
    // mesh's rotation.
    model->localPos = (basePos + m_slots[slot]).Rotate(base);
    model->NotifyChange();
    m_hanging[slot] = model;
    ++m_hangingCount;
    return true;
}
