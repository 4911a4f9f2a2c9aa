/*
 * Builds an aircraft's body, box, counters and light, and routes its events and weapon triggers.
 * The constructor works from the type alone; Initialize then runs once and adds the primary gun,
 * the damage trails on the server, and the light. Attack, tech level and drawing share two weapon
 * pointers, m_primary and m_selected, and either may be null. ProcessEvent adjusts or refuses some
 * events before the base class handles them.
 */
#include "types/aircraft/AirCraftVehicle.h"

#include "types/aircraft/AirCraftAI.h"
#include "types/aircraft/AirCraftCounter.h"
#include "types/aircraft/AirCraftSticker.h"
#include "types/aircraft/AirCraftType.h"
#include "types/aircraft/AirCraftVaporTrail.h"

#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"
#include "voengine/objects/weapons/VoWeapons.h"

#include <cstdio>

namespace {

// Pi/4 radians, that is 45 degrees or an eighth of a full circle.
constexpr float kQuarterTurn = 0.7853982f;

// One event to send to a trail. The integer flag picks which of the two values goes out; the other
// is ignored.
struct TrailSetting {
    NFEVENT code;
    bool integer;
    float value;
    int32_t integerValue;
};

struct TrailConfig {
    const char* type;
    TrailSetting settings[6];
    // How many of the six slots are in use. FxBubbleTail fills five, so its last slot holds only
    // zeroes and must not be sent.
    int count;
};

// The damage trails: bubbles under water, smoke and fire by health; each
// configured by events in this order and then triggered.
const TrailConfig kTrails[] = {
    {"FxBubbleTail",
     {{EVENT_PYRO_SETCOLOR, true, 0.0f, 0x7FFFFFFF},
      {EVENT_PYRO_SETLIFETIME, false, 1.5f, 0},
      {EVENT_SETSPEED, false, 0.01f, 0},
      {EVENT_PYRO_SETCOMPLEXITY, false, 0.6f, 0},
      {EVENT_PYRO_SETRADIUS, false, 0.4f, 0}},
     5},
    {"FxDDSmokeTail",
     {{EVENT_PYRO_SETCOLOR, true, 0.0f, 0x5F111111},
      {EVENT_PYRO_SETLIFETIME, false, 0.7f, 0},
      {EVENT_PYRO_SETHEALTHLIMIT, false, 0.8f, 0},
      {EVENT_PYRO_SETMAXDAMAGE, false, 0.0f, 0},
      {EVENT_PYRO_SETCOMPLEXITY, false, 1.0f, 0},
      {EVENT_PYRO_SETRADIUS, false, 0.8f, 0}},
     6},
    {"FxDDFireTail",
     {{EVENT_PYRO_SETCOLOR, true, 0.0f, 0x7FE07F7F},
      {EVENT_PYRO_SETLIFETIME, false, 0.2f, 0},
      {EVENT_PYRO_SETHEALTHLIMIT, false, 0.3f, 0},
      {EVENT_PYRO_SETMAXDAMAGE, false, 2.0f, 0},
      {EVENT_PYRO_SETCOMPLEXITY, false, 1.0f, 0},
      {EVENT_PYRO_SETRADIUS, false, 0.5f, 0}},
     6},
};

// The destructor removes every sound in this list, so an engine sound added to the aircraft
// belongs here too.
const AirCraftSound kEngineSounds[] = {kSoundEngineStart, kSoundEngineStop, kSoundEngineTurn,
                                       kSoundEngineOn,    kSoundEngineIdle, kSoundEngineDive};

} // namespace

AirCraftVehicle::AirCraftVehicle(AirCraftType* type, NfUIDHeap* heap, NfMain* main)
    : VoVehicle(heap, main, type, 0), m_type(type)
{
    // Fast enough to cross a thin wall between two collision tests: the
    // walls ahead are kept at hand.
    SetSweptCache(true);
    // Without a digits texture the counters stay null, so GetCounter can return null even for a
    // valid index.
    if (GtTextureReference* digits = type->GetHud(VoVehicleType::kDigits)) {
        // Start values in the order of the Counter enum: fuel and health begin at 100, the rest at
        // 0.
        const float start[kCounterCount] = {0.0f, 100.0f, 0.0f, 0.0f, 100.0f, 0.0f};
        for (int i = 0; i < kCounterCount; ++i)
            m_counters[i].reset(new AirCraftCounter(digits, start[i]));
    }
    // A size factor of 2 gives 0.5 along x and z; the height stays 0.06 whatever the size.
    const float half = 0.25f * type->GetSizeFactor();
    m_boxExtents = EkCoord3d(half, 0.06f, half);
    m_boxCentre = EkCoord3d();
    m_size = m_boxExtents;
    // The box stays as set here whatever model a skin brings.
    m_boxPending = false;

    m_body.orientation = EkQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
    // The mass parts below add to these sums, so mass and inertia have to start from zero.
    m_body.mass = 0.0;
    m_body.inverseInertia = Ek3Matrix();
    for (float& e : m_body.inverseInertia.e)
        e = 0.0f;
    const float m = m_mass;
    // Each part takes a share of m_mass: with a mass of 8 the calls pass 3, 3 and 1.
    m_body.AddMassiveBlock(EkCoord3d(0.2f, 0.055f, 0.05f), 0.375f * m);
    m_body.AddMassiveBlock(EkCoord3d(0.05f, 0.055f, 0.15f), 0.375f * m);
    m_body.AddMassiveParticle(0.0f, 0.0f, 0.1f, 0.125f * m);
    // Until this call the field holds the plain inertia. Inverting has to wait for the last mass
    // part, and a part added later would corrupt the result.
    m_body.inverseInertia.Invert();
    m_body.momentum = EkCoord3d();
    m_body.angularMomentum = EkCoord3d();
    m_body.ResetForceAndTorque();
    m_body.angularDamping = type->GetAngularDamping();
    m_body.CalcAuxiliary();
    m_onGround = false;
}

// Defined here because the header only forward-declares the classes held by the unique_ptr
// members, and deleting them needs the full definitions.
AirCraftVehicle::~AirCraftVehicle()
{
    for (AirCraftSound id : kEngineSounds)
        RemoveSound(id);
    for (auto& c : m_counters)
        c.reset();
    for (auto& s : m_stickers)
        s.reset();
    for (auto& t : m_trails)
        t.reset();
    // The light is a raw pointer that no smart pointer frees, so it is deleted by hand.
    if (m_light) {
        m_light->DeleteHierarchy();
        m_light = nullptr;
    }
}

// Null means either a slot out of range or an empty slot. The vehicle keeps ownership of what it
// returns.
AirCraftSticker* AirCraftVehicle::GetSticker(int slot) const
{
    return slot >= 0 && slot < kStickerCount ? m_stickers[slot].get() : nullptr;
}

AirCraftVaporTrail* AirCraftVehicle::GetVaporTrail(int side) const
{
    return side >= 0 && side < kSideCount ? m_trails[side].get() : nullptr;
}

AirCraftCounter* AirCraftVehicle::GetCounter(int which) const
{
    return which >= 0 && which < kCounterCount ? m_counters[which].get() : nullptr;
}

// Counts up to the first group without a root, so groups have to be filled without gaps: roots in
// 0, 1 and 3 give 2.
int AirCraftVehicle::GetPropellerCount() const
{
    int n = 0;
    while (n < kMaxPropellers && m_propellers[n].root)
        ++n;
    return n;
}

// The group is range-checked but the part is not: any part other than 0, 1 or 2 gives the spare
// node.
EkNamedSrtNode* AirCraftVehicle::GetPropellerNode(int group, int part) const
{
    if (group < 0 || group >= kMaxPropellers)
        return nullptr;
    const Propeller& p = m_propellers[group];
    switch (part) {
    case 0: return p.root;
    case 1: return p.blades;
    case 2: return p.disc;
    default: return p.spare;
    }
}

bool AirCraftVehicle::IsPlayerFlown() const { return m_player != nullptr; }

VoAI* AirCraftVehicle::CreateAI(VoVehicle* vehicle) { return new AirCraftAI(m_main, vehicle); }

void AirCraftVehicle::Initialize()
{
    if (m_initialized)
        return;
    // Set before the work starts, so a nested call during the base setup returns at once.
    m_initialized = true;
    VoVehicle::Initialize();
    // If the gun cannot be added m_primary stays null; primary attacks then return false and both
    // tech levels read 0.
    if (AddWeapon("WpMgun")) {
        m_primary = GetWeaponByName("WpMgun");
        if (m_primary)
            m_primary->Activate();
    }
    if (IsServer())
        ConfigureTrails();
    EkLight light;
    light.intensity = 0.5f;
    light.innerRange = 5.0f;
    light.range = 9.0f;
    light.on = false;
    light.localPos = EkCoord3d();
    // A node that is in no room yet falls back on the mission world. With neither, m_light stays
    // null.
    EkRoom* room = m_node.GetRoom();
    if (!room)
        room = GetMissionWorld();
    if (room) {
        m_light = light.AddToRoom(room);
        if (m_light) {
            // As a child of the aircraft's node the light moves with it; the zero position set
            // next is relative to that node.
            m_light->SetParent(&m_node);
            m_light->localPos = EkCoord3d();
            m_light->NotifyChange();
        }
    }
}

// Sends each trail its creator, then its settings, then the trigger, all addressed by UID.
// FxBubbleTail thus gets seven events: one creator, five settings and one trigger.
void AirCraftVehicle::ConfigureTrails()
{
    NfDatabase* database = m_main ? m_main->GetDatabase() : nullptr;
    if (!database)
        return;
    for (const TrailConfig& config : kTrails) {
        NfType* type = database->GetType(config.type, true);
        NfTypeInstance* trail = type ? type->CreatePublicInstance(nullptr) : nullptr;
        // An effect type that is not there leaves the aircraft without it.
        if (!trail)
            continue;
        const unsigned uid = trail->GetUID();
        NfEventInteger creator(uid, EVENT_SETCREATOR);
        creator.SetValue(int32_t(GetUID()));
        creator.Process(m_main);
        for (int i = 0; i < config.count; ++i) {
            const TrailSetting& s = config.settings[i];
            // Colours need the integer event: a float keeps only 24 significant bits, so
            // 0x7FFFFFFF would round to 0x80000000.
            if (s.integer) {
                NfEventInteger e(uid, s.code);
                e.SetValue(s.integerValue);
                e.Process(m_main);
            } else {
                NfEventFloat e(uid, s.code);
                e.SetValue(s.value);
                e.Process(m_main);
            }
        }
        NfEvent trigger(uid, EVENT_PYRO_TRIGGER);
        trigger.Process(m_main);
    }
}

// Builds the box from the physics state in m_body, not from the scene node, which supplies only
// the room. With extents of 0.5 the corners lie about 0.71 from the centre.
PhOBB AirCraftVehicle::GetBody()
{
    PhOBB box;
    box.room = m_node.GetRoom();
    box.centre = m_body.pos;
    EkMatrixRot axes = VoMatrixOf(m_body.orientation);
    // Turned 45 degrees about the up axis: a diamond in plan view whose
    // corners point to the nose, the tail and the wing tips.
    const float c = std::cos(kQuarterTurn), s = std::sin(kQuarterTurn);
    // Both rows are copied first because row0 is overwritten before row2 is worked out from it.
    const EkCoord3d x = axes.row0, z = axes.row2;
    axes.row0 = x * c - z * s;
    axes.row2 = x * s + z * c;
    box.axes = axes;
    box.extents = m_size;
    return box;
}

// Tech levels come from the primary gun alone; the selected weapon plays no part.
float AirCraftVehicle::GetTechLevel() { return m_primary ? m_primary->GetTechLevel() : 0.0f; }

float AirCraftVehicle::GetMaxTechLevel() { return m_primary ? float(m_primary->GetNbTechLevels()) : 0.0f; }

bool AirCraftVehicle::Attack(VoWeapon* weapon, bool fire)
{
    if (!weapon)
        return false;
    if (m_inWater)
        return true;
    // The refill comes before Fire, so a computer pilot can shoot even with an empty weapon.
    if (m_aiState)
        weapon->SetAmmo(100);
    weapon->Fire(fire);
    return true;
}

// Null and the current weapon are ignored, so a selection can be replaced but not cleared here,
// and choosing the same weapon again does not interrupt its fire.
void AirCraftVehicle::SelectWeapon(VoWeapon* weapon)
{
    if (!weapon || weapon == m_selected)
        return;
    if (m_selected) {
        // The trigger is released before the weapon is put away, so it is not left firing after
        // the switch.
        m_selected->Fire(false);
        m_selected->Deactivate();
    }
    m_selected = weapon;
    weapon->Activate();
}

void AirCraftVehicle::PreRenderWeapons()
{
    if (m_primary)
        m_primary->WeaponPreRender();
    if (m_selected)
        m_selected->WeaponPreRender();
}

// Sends the player one event per occupied slot, with slot number and sticker name. With stickers
// on top and tail only, slots 0 and 2 are sent.
void AirCraftVehicle::InitReq(NfPlayer* player)
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    for (int slot = 0; slot < kStickerCount; ++slot) {
        if (!m_stickers[slot])
            continue;
        NfEventIntStr e(GetUID(), EVENT_ACTOR_SETSTICKER);
        e.SetValue(slot);
        e.SetString(m_stickers[slot]->GetName());
        e.SendToClient(server, player, true);
    }
}

void AirCraftVehicle::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    switch (event->GetType()) {
    case EVENT_APPLYIMPULSE:
        // The impulse is changed inside the event, so the base handler below sees a tenth of it:
        // 50 becomes 5.
        if (NfEventImpulse* e = event->As<NfEventImpulse>())
            e->SetImpulse(e->GetImpulse() * 0.1f);
        break;
    case EVENT_AI_ACTIVATE: {
        // Returning instead of breaking keeps the event from the base handler on peers that do not
        // own the aircraft.
        if (!IsOwnedHere())
            return;
        if (IsPlayerFlown()) {
            // Another peer may not hand a player's aircraft to the computer
            // (it would fly without fuel use, with its ammunition refilled
            // at every shot); the player's own command still may.
            NfServer* server = m_main ? m_main->GetServer() : nullptr;
            NfPlayer* local = server ? server->GetLocalPlayer() : nullptr;
            const unsigned sender = event->GetSender();
            // The sender's top eight bits hold the peer number: 0x03000012 comes from peer 3. A
            // sender of 0 counts as the player's own command.
            const bool ownSay = sender == 0 || (local && (sender >> 24) == local->GetID());
            if (!ownSay) {
                if (m_main)
                    m_main->Write("AirCraft: AI activation from peer %u on a player's aircraft refused\n",
                                  sender >> 24);
                return;
            }
            if (m_main)
                m_main->Write("*** Warning: Someone activated AI on player!!\n");
        } else {
            // Added before the base class handles the activation, so the extra weapons are there
            // when it runs.
            AddWeapon("WpRocket");
            AddWeapon("WpBomb");
            AddWeapon("WpCannon");
        }
        break;
    }
    default:
        break;
    }
    VoVehicle::ProcessEvent(event);
}
