/*
 * Receives the events addressed to a vehicle and turns them into changes of its body, controls,
 * weapons, health and AI. ProcessEvent looks the code up in one static table and runs the matching
 * handler; what the table does not take goes on to NfActor. Handlers check the event's layout
 * before reading it, and many also ask whether the sender has authority or the vehicle is owned
 * here. Movement travels as state records: SendStateIfChanged sends them and ApplyStateRecord
 * takes them in. Handlers that set a vehicle moving reset m_restTime.
 */
#include "voengine/objects/VoVehicle.h"

#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/files/VoStickerName.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/event/NfEventAxisRotation.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/core/event/NfEventForce.h"
#include "voengine/core/event/NfEventImpulse.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventIntStr.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/event/NfEventMatrixRotation.h"
#include "voengine/core/event/NfEventQuaternionRotation.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/sound/NfSample.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/event/VoEventCheck.h"
#include "voengine/objects/VoEventTable.h"
#include "voengine/objects/VoRotation.h"
#include "voengine/objects/ai/VoAI.h"
#include "voengine/objects/ai/VoAItaskEvent.h"
#include "voengine/objects/vehicles/VoCannon.h"
#include "voengine/objects/vehicles/VoCannonStateEvent.h"
#include "voengine/objects/vehicles/VoControlScale.h"
#include "voengine/objects/vehicles/VoVehicleControlEvent.h"
#include "voengine/objects/vehicles/VoVehicleSkin.h"
#include "voengine/objects/vehicles/VoVehicleType.h"
#include "voengine/objects/weapons/VoWeapon.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A control event's value, or nothing unless it is a 21-byte integer.
bool IntegerOf(const NfEvent* e, int32_t* out)
{
    // On failure the caller's variable is left untouched, so callers must test the result before
    // using it.
    const NfEventInteger* v = voevent::Exact<NfEventInteger>(e);
    if (!v)
        return false;
    *out = v->GetValue();
    return true;
}

// Works as IntegerOf does, but also refuses NaN and infinity, so the handlers below can add and
// compare the value without a test of their own.
bool FloatOf(const NfEvent* e, float* out)
{
    const NfEventFloat* v = voevent::Exact<NfEventFloat>(e);
    if (!v || !std::isfinite(v->GetValue()))
        return false;
    *out = v->GetValue();
    return true;
}

} // namespace

bool VoVehicle::FromAuthority(const NfEvent* event) const
{
    // A client takes these from the host (the framework's gate has checked
    // what the host sends). The host takes them only from itself: its own
    // pickups, scripts and damage, never as a client's say-so.
    if (!IsServer())
        return true;
    const unsigned owner = event->GetSender() >> 24;
    // Events without a sender, or from owner 0xFE, pass on the host too.
    if (event->GetSender() == 0 || owner == 0xFE)
        return true;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    NfPlayer* local = server ? server->GetLocalPlayer() : nullptr;
    // A sender of 0x03000010 has owner 3 and passes when the host's local player has ID 3. Without
    // a local player, just the two cases above are accepted.
    return local && owner == local->GetID();
}

// Maps event codes to member functions. The table holds nothing of a single vehicle, so all
// vehicles share it and Run is given the object to work on.
const VoEventTable<VoVehicle>& VoVehicle::Events()
{
    static const VoEventTable<VoVehicle>::Row rows[] = {
        // The records: one code, a layout per receiver. A vehicle takes the
        // state record of 92 bytes, the controls of 32 and the cannon record
        // of 36; any other length is refused whole.
        {EVENT_CUSTOM, &VoVehicle::OnStateRecord},
        {VoVehicleControlEvent::kCode, &VoVehicle::OnControlRecord},
        {VoCannonStateEvent::kCode, &VoVehicle::OnCannonRecord},
        {AIEVENT_ATTACK_ACTOR, &VoVehicle::OnAITask},
        {AIEVENT_GOTO_POSITION, &VoVehicle::OnAITask},
        {AIEVENT_FOLLOW_ROUTE, &VoVehicle::OnAITask},

        {EVENT_REFRESH_LOCAL, &VoVehicle::OnRefresh},
        {EVENT_REFRESH_REMOTE, &VoVehicle::OnRefresh},
        {EVENT_REFRESH_SERVER, &VoVehicle::OnRefresh},
        {EVENT_PRERENDER, &VoVehicle::OnPreRender},
        {EVENT_POSTRENDER, &VoVehicle::OnPostRender},
        {EVENT_INIT_REQ, &VoVehicle::OnInitRequest},
        {EVENT_STATE_REQ, &VoVehicle::OnStateRequest},

        {EVENT_SETPOS, &VoVehicle::OnSetPos},
        {EVENT_SETSPEED, &VoVehicle::OnSetSpeed},
        {EVENT_SETAXISROT, &VoVehicle::OnSetAxisRotation},
        {EVENT_SETMATRIXROT, &VoVehicle::OnSetMatrixRotation},
        {EVENT_SETQUATROT, &VoVehicle::OnSetQuaternionRotation},
        {EVENT_SETROOM, &VoVehicle::OnSetRoom},
        {EVENT_SETNAME, &VoVehicle::OnSetName},

        {EVENT_TURN_SET, &VoVehicle::OnTurnSet},
        {EVENT_PITCH_SET, &VoVehicle::OnPitchSet},
        {EVENT_THRUST_SET, &VoVehicle::OnThrustSet},
        {EVENT_THRUST_APPLY, &VoVehicle::OnThrustApply},
        {EVENT_BANK_SET, &VoVehicle::OnBankSet},

        {EVENT_ACTOR_ACTIVATE, &VoVehicle::OnActivate},
        {EVENT_ACTOR_DEACTIVATE, &VoVehicle::OnDeactivate},
        {EVENT_ACTOR_KILL, &VoVehicle::OnKill},
        {EVENT_ACTOR_SETSKIN, &VoVehicle::OnSetSkin},
        {EVENT_ACTOR_SETSTICKER, &VoVehicle::OnSetSticker},

        {EVENT_APPLYFORCE, &VoVehicle::OnApplyForce},
        {EVENT_APPLYIMPULSE, &VoVehicle::OnApplyImpulse},
        {EVENT_APPLYDAMAGE, &VoVehicle::OnApplyDamage},
        {EVENT_APPLYHEALTH, &VoVehicle::OnApplyHealth},
        {EVENT_APPLYFUEL, &VoVehicle::OnApplyFuel},
        {EVENT_HEALTH_SET, &VoVehicle::OnHealthSet},
        {EVENT_HEALTH_BOOST, &VoVehicle::OnHealthBoost},

        {EVENT_WEAPON_USE, &VoVehicle::OnWeaponUse},
        {EVENT_WEAPON_GIVE, &VoVehicle::OnWeaponGive},
        {EVENT_WEAPON_CYCLE, &VoVehicle::OnWeaponCycle},
        {EVENT_PRIMARY_ATTACK, &VoVehicle::OnPrimaryAttack},
        {EVENT_SECONDARY_ATTACK, &VoVehicle::OnSecondaryAttack},
        {EVENT_GIVEKEY, &VoVehicle::OnGiveKey},
        {EVENT_WEAPON_SETTECHLEVEL, &VoVehicle::OnSetTechLevel},
        {EVENT_WEAPON_ADDTECHLEVEL, &VoVehicle::OnAddTechLevel},

        {EVENT_AI_ACTIVATE, &VoVehicle::OnAIActivate},
        {EVENT_AI_DEACTIVATE, &VoVehicle::OnAIDeactivate},
        {EVENT_AI_SET_STAY_ROOM, &VoVehicle::OnAISetStayRoom},
        {EVENT_AI_SET_AGGRESSION, &VoVehicle::OnAISetAggression},
        {EVENT_AI_SET_PICKUP_PRIO, &VoVehicle::OnAISetPickupPrio},
        {EVENT_AI_SET_ATTACK_PRIO, &VoVehicle::OnAISetAttackPrio},
        {EVENT_AI_SET_TARGET_SQUAD, &VoVehicle::OnAISetTargetSquad},
        {EVENT_AI_SET_PROPERTY, &VoVehicle::OnAISetProperty},
        {EVENT_AI_SET_WIMPY, &VoVehicle::OnAISetWimpy},
        {EVENT_AI_ADD_ROUTE_POINT, &VoVehicle::OnAIAddRoutePoint},
        {EVENT_AI_CLEAR_ROUTE, &VoVehicle::OnAIClearRoute},
        {EVENT_AI_DROP_TASKS, &VoVehicle::OnAIDropTasks},
    };
    // Built on the first call. The rows are static too and so live as long as the table does.
    static const VoEventTable<VoVehicle> table(rows);
    return table;
}

// Also called directly by the weapon handlers, which build an event on the stack and run it
// through the same table. A null event is ignored.
void VoVehicle::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    if (!Events().Run(*this, event))
        NfActor::ProcessEvent(event);
}

// Null while the vehicle has no m_main; handlers that call a method on the result test it first.
NfServer* VoVehicle::Server() const { return m_main ? m_main->GetServer() : nullptr; }

void VoVehicle::OnStateRecord(NfEvent* event) { ApplyStateRecord(event); }

void VoVehicle::OnControlRecord(NfEvent* event)
{
    if (const VoVehicleControlEvent* r = VoVehicleControlEvent::Take(event)) {
        // The record is passed on before it is applied, and a record that Take refuses is not
        // passed on at all.
        event->Broadcast(Server(), false);
        m_throttle = r->GetThrottle();
        m_bank = r->GetBank();
        m_pitch = r->GetPitch();
        m_restTime = 0;
    }
}

void VoVehicle::OnCannonRecord(NfEvent* event)
{
    if (const VoCannonStateEvent* r = VoCannonStateEvent::Take(event)) {
        event->Broadcast(Server());
        // The record names its cannon by ID; if this vehicle has no such cannon, nothing is turned
        // or fired.
        if (VoCannon* c = VoCannon::GetCannonByID(m_cannons, r->GetCannonID())) {
            // The turn angle is the rotation about Y and the pitch angle the one about X. The two
            // rates are set after the angles, and the firing state last.
            c->SetRotY(r->GetTurnAngle(), true);
            c->SetRotX(r->GetPitchAngle(), true);
            c->SetTurn(r->GetTurnRate());
            c->SetPitch(r->GetPitchRate());
            c->Fire(r->IsFiring());
        }
    }
}

// Returns the AI of a vehicle owned on this machine and creates it on first use; m_ai keeps it for
// later calls. Elsewhere the result is null, so callers must test it, and no AI is made for a
// vehicle that another machine runs.
VoAI* VoVehicle::OwnAI()
{
    if (!IsOwnedHere())
        return nullptr;
    if (!m_ai)
        m_ai.reset(CreateAI(this));
    return m_ai.get();
}

void VoVehicle::OnAITask(NfEvent* event)
{
    if (VoAI* ai = OwnAI())
        ai->EnqueueTask(event);
}

void VoVehicle::OnRefresh(NfEvent* event)
{
    if (const NfEventInt64* t = voevent::Exact<NfEventInt64>(event))
        if (t->GetValue() > 0 && t->GetValue() <= 1000)
            Tick(t->GetValue());
}

void VoVehicle::OnPreRender(NfEvent*) { PreRender(); }

void VoVehicle::OnPostRender(NfEvent*)
{
    if (IsOwnedHere())
        PostRender();
}

// Sends one player the whole present state: body and controls, team, skin and each cannon. The
// player is found from the top byte of the sender's UID.
void VoVehicle::OnInitRequest(NfEvent* event)
{
    NfServer* server = Server();
    NfPlayer* player = server ? server->GetPlayerByID(int(event->GetSender() >> 24)) : nullptr;
    // A separate record is filled here, not m_state. m_state holds what was last sent to everyone,
    // and SendStateIfChanged measures changes against it.
    VoVehicleStateEvent state(GetUID());
    state.SetSerial(0);
    state.SetBodyState(GetBodyState());
    state.SetControls(m_throttle, m_bank, m_pitch);
    state.SendToClient(server, player, true);
    NfEventInteger team(GetUID(), EVENT_SET_TEAM);
    team.SetValue(m_team);
    team.SendToClient(server, player, true);
    // A vehicle without a skin sends no skin event.
    if (m_skin) {
        NfEventString skin(GetUID(), EVENT_ACTOR_SETSKIN);
        skin.SetString(m_skin->GetName());
        skin.SendToClient(server, player, true);
    }
    InitReq(player);
    // All cannons are sent, without asking NeedUpdate, because the requesting player may know none
    // of them yet.
    for (VoCannon* c = m_cannons; c; c = c->GetNextCannon()) {
        VoCannonStateEvent r(GetUID());
        r.SetCannonID(c->GetID());
        r.SetFiring(c->IsFiring());
        r.SetAim(c->GetTurn(), c->GetPitch(), c->GetRotX(), c->GetRotY());
        r.SendToClient(server, player, true);
    }
}

void VoVehicle::OnStateRequest(NfEvent*) { SendStateIfChanged(); }

void VoVehicle::OnSetPos(NfEvent* event)
{
    if (const NfEventCoord3d* e = voevent::Exact<NfEventCoord3d>(event)) {
        const EkCoord3d p = e->GetValue();
        if (!voevent::Finite(p))
            return;
        m_positionKnown = true;
        // Body and node are moved together, so the node does not have to wait for the next tick to
        // show the new position.
        m_body.pos = p;
        m_node.localPos = p;
        m_node.NotifyChange();
    }
}

void VoVehicle::OnSetSpeed(NfEvent* event)
{
    if (const NfEventCoord3d* e = voevent::Exact<NfEventCoord3d>(event)) {
        const EkCoord3d v = e->GetValue();
        // A static or destroyed vehicle takes no speed.
        if (m_destroyed || m_static || !voevent::Finite(v))
            return;
        // The velocity is the body's: its momentum over the body's mass.
        m_body.momentum = v * float(m_body.mass > 0.0 ? m_body.mass : double(m_mass));
        // The momentum was written directly, so the values derived from it have to be worked out
        // again. For a body mass of 1200, a speed of 2 gives a momentum of 2400; m_mass steps in
        // when the body's mass is not above zero.
        m_body.CalcAuxiliary();
        m_restTime = 0;
    }
}

void VoVehicle::OnSetAxisRotation(NfEvent* event)
{
    if (m_destroyed)
        return;
    const NfEventAxisRotation* e = voevent::Exact<NfEventAxisRotation>(event);
    if (!e)
        return;
    const EkAxisRot a = e->GetRotation();
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z))
        return;
    EkMatrixRot m;
    // Rotations about different axes do not commute, so the sender's order counts: Y, X, Z when
    // the flag is set, otherwise Z, X, Y.
    if (a.order) {
        if (a.y != 0.0f) m.RotateByYAxis(a.y);
        if (a.x != 0.0f) m.RotateByXAxis(a.x);
        if (a.z != 0.0f) m.RotateByZAxis(a.z);
    } else {
        if (a.z != 0.0f) m.RotateByZAxis(a.z);
        if (a.x != 0.0f) m.RotateByXAxis(a.x);
        if (a.y != 0.0f) m.RotateByYAxis(a.y);
    }
    m_body.orientation.FromMatrix(m);
    // Reads the orientation just written, so it must come after it. A vehicle that is not static
    // gets its node updated by its tick.
    PlaceStaticNode();
}

void VoVehicle::OnSetMatrixRotation(NfEvent* event)
{
    if (m_destroyed)
        return;
    const NfEventMatrixRotation* e = voevent::Exact<NfEventMatrixRotation>(event);
    if (!e)
        return;
    const EkMatrixRot m = e->GetRotation();
    // One NaN in a row would spread through the conversion into the whole orientation.
    if (!voevent::Finite(m.row0) || !voevent::Finite(m.row1) || !voevent::Finite(m.row2))
        return;
    m_body.orientation.FromMatrix(m);
    PlaceStaticNode();
}

void VoVehicle::OnSetQuaternionRotation(NfEvent* event)
{
    if (m_destroyed)
        return;
    const NfEventQuaternionRotation* e = voevent::Exact<NfEventQuaternionRotation>(event);
    if (!e)
        return;
    const EkQuaternion q = e->GetRotation();
    if (!std::isfinite(q.w) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
        return;
    // Taken over as it is; unlike the axis and matrix forms it needs no conversion.
    m_body.orientation = q;
    PlaceStaticNode();
}

void VoVehicle::PlaceStaticNode()
{
    // A static vehicle has no tick to carry its body to its node.
    if (m_static) {
        m_node.localPos = m_body.pos;
        m_node.localRot = GetMatrix();
        m_node.NotifyChange();
    }
}

void VoVehicle::OnSetRoom(NfEvent* event)
{
    int32_t i = 0;
    if (IntegerOf(event, &i)) {
        // Only a room the world has: a vehicle in no room would trace and
        // collide from nowhere.
        EkRoom* room = RoomById(i);
        if (!room)
            return;
        m_roomKnown = true;
        // The models are separate nodes with a room of their own, so each is moved along. Empty
        // entries in the list are skipped.
        m_node.SetRoom(room, false);
        for (EkNamedSrtNode* m : m_models)
            if (m)
                m->SetRoom(room, true);
    }
}

// Goes straight to NfTypeInstance. Handing the event to this class's ProcessEvent would find the
// same row again and never end.
void VoVehicle::OnSetName(NfEvent* event) { NfTypeInstance::ProcessEvent(event); }

// The common gate of the control handlers: a destroyed vehicle no longer answers its controls, and
// on false the value is not written.
bool VoVehicle::ControlValue(const NfEvent* event, int32_t* value) const
{
    return !m_destroyed && IntegerOf(event, value);
}

// Stores the value in the control passed by reference. Any value other than zero restarts the rest
// time; zero leaves it running, so letting go of the controls does not keep a vehicle from coming
// to rest.
void VoVehicle::SetControl(float& control, float value)
{
    control = value;
    if (value != 0.0f)
        m_restTime = 0;
}

void VoVehicle::OnTurnSet(NfEvent* event)
{
    int32_t i = 0;
    // The event carries whole units, which kAxisPerUnit scales; turn, pitch and bank share this
    // scale.
    if (ControlValue(event, &i))
        SetControl(m_turn, float(i) * vocontrol::kAxisPerUnit);
}

void VoVehicle::OnPitchSet(NfEvent* event)
{
    int32_t i = 0;
    if (ControlValue(event, &i))
        SetControl(m_pitch, float(i) * vocontrol::kAxisPerUnit);
}

void VoVehicle::OnBankSet(NfEvent* event)
{
    int32_t i = 0;
    if (ControlValue(event, &i))
        SetControl(m_bank, float(i) * vocontrol::kAxisPerUnit);
}

void VoVehicle::OnThrustSet(NfEvent* event)
{
    int32_t i = 0;
    // Throttle has its own scale, apart from the three axes.
    if (ControlValue(event, &i))
        SetControl(m_throttle, float(i) * vocontrol::kThrottlePerUnit);
}

void VoVehicle::OnThrustApply(NfEvent* event)
{
    int32_t i = 0;
    // Sets m_thrust, not the m_throttle that EVENT_THRUST_SET writes, and takes the share
    // kThrustApplyShare of the throttle scale.
    if (ControlValue(event, &i))
        SetControl(m_thrust, float(i) * vocontrol::kThrustApplyShare * vocontrol::kThrottlePerUnit);
}

void VoVehicle::OnActivate(NfEvent* event)
{
    int32_t i = 0;
    if (IntegerOf(event, &i)) {
        NfServer* server = Server();
        m_restTime = 0;
        // The event's value is a player ID. m_player is set before ActivateVehicle runs, and is
        // null if the server knows no such player.
        m_player = server ? server->GetPlayerByID(i) : nullptr;
        ActivateVehicle();
    }
}

void VoVehicle::OnDeactivate(NfEvent*)
{
    // From here on health changes are no longer sent to a player, as the damage and health
    // handlers test m_player.
    m_player = nullptr;
    DeactivateVehicle();
}

void VoVehicle::OnKill(NfEvent* event)
{
    // One byte after the header: whether the vehicle is destroyed (a wreck
    // and a pickup) or only killed.
    if (!IsServer() || m_destroyed || event->GetSize() < int(NfEvent::kHeaderSize + 1) || !FromAuthority(event))
        return;
    const bool destroy = event->GetData()[NfEvent::kHeaderSize] != 0;
    // Destroy gives out the score and the pickup. The m_destroyed test above and the assignment
    // below keep a second kill event, or later damage, from doing so again.
    if (destroy)
        Destroy();
    m_destroyed = true;
    Kill(destroy);
}

void VoVehicle::OnSetSkin(NfEvent* event)
{
    if (const NfEventString* e = voevent::Exact<NfEventString>(event)) {
        event->Broadcast(Server());
        // The event has already been passed on with the same name, so the other machines get to
        // set the skin too.
        SetSkin(e->GetString());
    }
}

// Sets a sticker image by name. The owner uploads its file, while another client fetches the file
// first if it lacks it. A host that does not own the vehicle does neither and goes straight to
// SetSticker.
void VoVehicle::OnSetSticker(NfEvent* event)
{
    const NfEventIntStr* e = voevent::Exact<NfEventIntStr>(event);
    if (!e)
        return;
    const char* name = e->GetString();
    // The name becomes part of a file path below, so it is checked before anything is built from
    // it or passed on.
    if (!VoStickerName::IsValid(name))
        return;
    NfServer* server = Server();
    event->Broadcast(server);
    char path[96];
    std::snprintf(path, sizeof path, "user\\save\\stickers\\%s.tga", name);
    // What is needed after the fetch is copied out now. The UID lets the server be asked whether
    // the vehicle still exists without touching its members, and the copied name does not depend
    // on the event's own string.
    const unsigned uid = GetUID();
    const int index = e->GetValue();
    std::string keep(name);
    NfMain* main = m_main;
    if (IsOwnedHere()) {
        if (server)
            server->UploadFile(path);
    } else if (!IsServer()) {
        NfDatabase* database = main ? main->GetDatabase() : nullptr;
        if (database && !database->FileExist(path)) {
            // If the file cannot be fetched, the sticker stays as it was.
            if (!server || !server->GetRemoteFile(path, false))
                return;
            // The fetch ran the message loop: this vehicle may be gone.
            if (!server->GetUID(uid))
                return;
        }
    }
    SetSticker(index, keep.c_str());
}

void VoVehicle::OnApplyForce(NfEvent* event)
{
    if (const NfEventForce* e = voevent::Exact<NfEventForce>(event)) {
        EkCoord3d force = e->GetForce();
        if (m_destroyed || m_static || !voevent::Finite(force))
            return;
        // The event's integer is reduced to a flag: any value other than zero counts as 1.
        m_body.ApplyForceOnly(force, e->GetInteger() != 0 ? 1 : 0);
        m_restTime = 0;
    }
}

void VoVehicle::OnApplyImpulse(NfEvent* event)
{
    if (const NfEventImpulse* e = voevent::Exact<NfEventImpulse>(event)) {
        EkCoord3d point = e->GetPoint();
        // The impulse is applied at a tenth of the value sent: 50 becomes 5. The event itself
        // keeps the 50, so a machine that receives the broadcast must do the same scaling, as this
        // handler does.
        EkCoord3d impulse = e->GetImpulse() * 0.1f;
        if (!voevent::Finite(point) || !voevent::Finite(impulse))
            return;
        m_restTime = 0;
        // A static or destroyed vehicle is left alone, and the event is not passed on.
        if (m_destroyed || m_static)
            return;
        m_body.ApplyImpulse(impulse, point, 0);
        event->Broadcast(Server());
    }
}

void VoVehicle::OnApplyDamage(NfEvent* event) { ApplyDamage(event); }

// The host alone adds the amount and then sends the sum to the player, whose OnHealthSet stores
// it. The client therefore never adds by itself and cannot drift away from the host.
void VoVehicle::OnApplyHealth(NfEvent* event)
{
    float f = 0.0f;
    if (IsServer() && FromAuthority(event) && FloatOf(event, &f)) {
        m_health += f;
        NfEventFloat set(GetUID(), EVENT_HEALTH_SET);
        set.SetValue(m_health);
        if (m_player)
            set.SendToClient(Server(), m_player, true);
    }
}

void VoVehicle::OnApplyFuel(NfEvent* event)
{
    float f = 0.0f;
    if (FromAuthority(event) && FloatOf(event, &f)) {
        // Here the added amount is passed on, not the sum, so each receiving machine adds and caps
        // for itself.
        event->Broadcast(Server(), true);
        m_fuel += f;
        // With 90 in a tank of 100, adding 25 gives 115, which is cut to 100.
        if (m_fuel > m_fuelCapacity)
            m_fuel = m_fuelCapacity;
    }
}

// The receiving end of the health that ApplyDamage and OnApplyHealth send. The value replaces
// m_health whole.
void VoVehicle::OnHealthSet(NfEvent* event)
{
    float f = 0.0f;
    if (FromAuthority(event) && FloatOf(event, &f))
        m_health = f;
}

void VoVehicle::OnHealthBoost(NfEvent* event)
{
    float f = 0.0f;
    // Raises or lowers the limit and fills up to it: 150 makes both the maximum and the present
    // health 150.
    if (FromAuthority(event) && FloatOf(event, &f))
        m_health = m_maxHealth = f;
}

void VoVehicle::OnWeaponUse(NfEvent* event)
{
    const NfEventString* e = voevent::Exact<NfEventString>(event);
    if (!e || m_destroyed)
        return;
    char name[NfEventString::kLength];
    // Events carry the weapon's name without its prefix: "Gun" looks for "WpGun". A name too long
    // for the buffer is cut.
    std::snprintf(name, sizeof name, "Wp%s", e->GetString());
    VoWeapon* weapon = GetWeaponByName(name);
    // A weapon that is not mounted is neither selected nor passed on.
    if (!weapon)
        return;
    NfServer* server = Server();
    event->Broadcast(server, true);
    if (IsOwnedHere()) {
        // The owner puts its own UID in as sender before it reports to the server. This follows
        // the broadcast, which still goes out with the sender the event came with.
        event->SetSender(GetUID());
        event->SendToServerOnly(server, true);
    }
    SelectWeapon(weapon);
}

// Mounts a weapon and selects it. A vehicle that already has the weapon ignores the event, so
// giving it twice neither mounts it twice nor changes the selection.
void VoVehicle::OnWeaponGive(NfEvent* event)
{
    const NfEventString* e = voevent::Exact<NfEventString>(event);
    if (!e || m_destroyed || !FromAuthority(event))
        return;
    char name[NfEventString::kLength];
    std::snprintf(name, sizeof name, "Wp%s", e->GetString());
    if (GetWeaponByName(name))
        return;
    event->Broadcast(Server(), true);
    if (AddWeapon(name)) {
        // Selection goes through OnWeaponUse, so it is passed on like a choice made by the player.
        // The name is sent without the prefix, since that handler adds it.
        NfEventString use(GetUID(), EVENT_WEAPON_USE);
        use.SetString(e->GetString());
        ProcessEvent(&use);
    }
}

void VoVehicle::OnWeaponCycle(NfEvent*)
{
    if (m_destroyed || !m_weapons)
        return;
    // One pass round the list at most: with nothing selected, or with a
    // selection no longer mounted, the walk starts at the head and ends
    // where it began.
    VoWeapon* selected = nullptr;
    // Looks the selection up in the list by address and does not follow m_selected itself, which
    // may point to a weapon that is gone.
    for (VoWeapon* w = m_weapons; w; w = w->GetNextWeapon())
        if (w == m_selected)
            selected = w;
    // Starts behind the selection and wraps to the head after the last weapon. With three weapons,
    // the first being the primary and the third selected, the walk starts at the first, skips it
    // and picks the second.
    VoWeapon* start = selected && selected->GetNextWeapon() ? selected->GetNextWeapon() : m_weapons;
    VoWeapon* w = start;
    do {
        // Back at the selection, there is nothing else to choose, and it stays.
        if (w == selected)
            break;
        // The primary weapon is not part of the cycle. A name of two characters or fewer would
        // leave nothing once the prefix is cut off.
        if (w != m_primary && std::strlen(w->GetName()) > 2) {
            NfEventString use(GetUID(), EVENT_WEAPON_USE);
            use.SetString(w->GetName() + 2);
            ProcessEvent(&use);
            return;
        }
        w = w->GetNextWeapon() ? w->GetNextWeapon() : m_weapons;
    } while (w != start);
}

void VoVehicle::OnPrimaryAttack(NfEvent* event)
{
    int32_t i = 0;
    // The value is a switch: anything but zero starts the attack, zero ends it. The secondary
    // attack reads it the same way.
    if (!m_destroyed && IntegerOf(event, &i))
        PrimaryWeaponAttack(i != 0);
}

void VoVehicle::OnSecondaryAttack(NfEvent* event)
{
    int32_t i = 0;
    if (!m_destroyed && IntegerOf(event, &i))
        SecondaryWeaponAttack(i != 0);
}

void VoVehicle::OnGiveKey(NfEvent* event)
{
    int32_t i = 0;
    if (FromAuthority(event) && IntegerOf(event, &i)) {
        event->Broadcast(Server(), true);
        // The index comes from the event, so it is held to the array's range before the write.
        if (i >= 0 && i < VOKEY_COUNT)
            m_keys[i] = true;
    }
}

void VoVehicle::OnSetTechLevel(NfEvent* event)
{
    float f = 0.0f;
    // The limit keeps the conversion to tenths below within the range of an int: just under a
    // million gives about ten million.
    if (FromAuthority(event) && FloatOf(event, &f) && std::fabs(f) < 1.0e6f) {
        event->Broadcast(Server(), true);
        for (VoWeapon* w = m_weapons; w; w = w->GetNextWeapon()) {
            const int n = w->GetNbTechLevels();
            // For a weapon with 4 levels, 3.5 is set as it is and 4 becomes 3, its top level. With
            // 5 the weapon keeps the level it had.
            if (f < float(n))
                w->SetTechLevel(f);
            else if (f == float(n))
                w->SetTechLevel(float(n - 1));
        }
        // The vehicle's own level is kept in tenths: 2.5 is stored as 25.
        m_techLevel = int(f * 10.0f);
    }
}

void VoVehicle::OnAddTechLevel(NfEvent* event)
{
    float f = 0.0f;
    if (FromAuthority(event) && FloatOf(event, &f) && std::fabs(f) < 1.0e6f) {
        NfServer* server = Server();
        event->Broadcast(server, true);
        NfPlayer* local = server ? server->GetLocalPlayer() : nullptr;
        NfActor* primary = local ? local->GetPrimaryActor() : nullptr;
        // Read before anything is changed, because the sound depends on the step from the old
        // level to the new one.
        const float level = GetTechLevel();
        // The sound is for the local player's own vehicle, below its maximum, when a whole level
        // is crossed: 1.8 plus 0.3 goes from 1 to 2 and plays, 1.2 plus 0.3 does not.
        if (primary && primary->GetUID() == GetUID() && level < GetMaxTechLevel() &&
            int(level + f) != int(level) && m_vtype && m_vtype->GetTechLevelSample())
            m_vtype->GetTechLevelSample()->Play2DSound(1.0f, 1.0f, false);
        for (VoWeapon* w = m_weapons; w; w = w->GetNextWeapon()) {
            const int n = w->GetNbTechLevels();
            // A weapon with a single level has nothing to raise.
            if (n <= 1)
                continue;
            const float v = w->GetTechLevel() + f;
            // With 4 levels, 2.8 plus 1.5 gives 4.3, which is no longer below 4, so the weapon
            // gets 3.
            w->SetTechLevel(v < float(n) ? v : float(n - 1));
        }
        // The amount is turned into whole tenths before it is added, and the rest is dropped: 0.25
        // adds 2.
        m_techLevel += int(f * 10.0f);
    }
}

void VoVehicle::OnAIActivate(NfEvent*)
{
    // Sets the flag and no more; the AI object is made by OwnAI when first needed. While the flag
    // is set, ApplyDamage doubles the damage.
    if (IsOwnedHere())
        m_aiState = true;
}

void VoVehicle::OnAIDeactivate(NfEvent*)
{
    if (IsOwnedHere()) {
        // Without this the vehicle would go on with the last throttle, pitch and bank the AI gave
        // it.
        m_throttle = m_pitch = m_bank = 0.0f;
        m_aiState = false;
    }
}

// The AI settings: each a value after the header, taken by the owner's AI
// (made on the first of them).
void VoVehicle::OnAISetStayRoom(NfEvent* event)
{
    VoAI* ai = OwnAI();
    voevent::Reader r(event);
    // The value starts at offset 17, so one byte needs a record of 18.
    if (ai && r.Has(18))
        ai->SetStayRoom(r.U8(17) != 0);
}

void VoVehicle::OnAISetAggression(NfEvent* event)
{
    VoAI* ai = OwnAI();
    voevent::Reader r(event);
    // Four bytes from offset 17 need 21; the other settings with one integer follow the same
    // layout.
    if (ai && r.Has(21))
        ai->SetAggression(r.I32(17));
}

void VoVehicle::OnAISetPickupPrio(NfEvent* event)
{
    VoAI* ai = OwnAI();
    voevent::Reader r(event);
    if (ai && r.Has(21))
        ai->SetPickupPrio(r.I32(17));
}

void VoVehicle::OnAISetAttackPrio(NfEvent* event)
{
    VoAI* ai = OwnAI();
    voevent::Reader r(event);
    if (ai && r.Has(21))
        ai->SetAttackPrio(r.I32(17));
}

void VoVehicle::OnAISetTargetSquad(NfEvent* event)
{
    VoAI* ai = OwnAI();
    voevent::Reader r(event);
    if (ai && r.Has(21))
        ai->SetTargetSquad(r.I32(17));
}

void VoVehicle::OnAISetProperty(NfEvent* event)
{
    VoAI* ai = OwnAI();
    voevent::Reader r(event);
    // Two integers, at 17 and 21, end at 25.
    if (ai && r.Has(25))
        ai->SetProperty(r.I32(17), r.I32(21));
}

void VoVehicle::OnAISetWimpy(NfEvent* event)
{
    VoAI* ai = OwnAI();
    voevent::Reader r(event);
    // The bytes are read as a float and may hold NaN or infinity, which are refused before they
    // reach the AI.
    if (ai && r.Has(21) && std::isfinite(r.F32(17)))
        ai->SetWimpy(r.F32(17));
}

void VoVehicle::OnAIAddRoutePoint(NfEvent* event)
{
    VoAI* ai = OwnAI();
    voevent::Reader r(event);
    // An integer at offset 20 is followed by the three coordinates at 24, 28 and 32, which end at
    // 36.
    if (ai && r.Has(36)) {
        const EkCoord3d p(r.F32(24), r.F32(28), r.F32(32));
        if (voevent::Finite(p))
            ai->AddRoutePos(p, r.I32(20));
    }
}

void VoVehicle::OnAIClearRoute(NfEvent*)
{
    if (VoAI* ai = OwnAI())
        ai->ClearRoute();
}

void VoVehicle::OnAIDropTasks(NfEvent*)
{
    if (VoAI* ai = OwnAI())
        ai->DropTasks();
}

// Replaces the body's movement and the controls with those of a record. One that CheckSerial
// refuses is dropped before it is passed on or changes anything.
void VoVehicle::ApplyStateRecord(const NfEvent* event)
{
    const VoVehicleStateEvent* r = VoVehicleStateEvent::Take(event);
    if (!r || !CheckSerial(r->GetSerial()))
        return;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    // Broadcast is not a const method, hence the cast.
    const_cast<NfEvent*>(event)->Broadcast(server, false);
    const VoBodyState s = r->GetBodyState();
    m_body.pos = s.pos;
    m_body.orientation = s.orientation;
    m_body.momentum = s.momentum;
    m_body.angularMomentum = s.angularMomentum;
    // Must follow the direct writes to the body, as its derived values still belong to the old
    // state.
    m_body.CalcAuxiliary();
    m_throttle = r->GetThrottle();
    m_bank = r->GetBank();
    m_pitch = r->GetPitch();
    // An unknown room ID leaves the vehicle in the room it had, so m_roomKnown is taken from the
    // node and not from the record.
    if (EkRoom* room = RoomById(s.roomId))
        m_node.SetRoom(room, false);
    m_roomKnown = m_node.GetRoom() != nullptr;
    m_positionKnown = true;
    m_restTime = 0;
    // Just the node's room was changed here; unlike OnSetRoom, this path does not touch the models
    // and marks them instead.
    m_modelsStale = true;
}

void VoVehicle::SendStateIfChanged()
{
    // m_state is the record last sent. Small moves add up against it: three steps of 1.5 along one
    // axis make 4.5, and the third one triggers a send.
    const VoBodyState last = m_state.GetBodyState();
    // A momentum of a quarter of the mass is a speed of 0.25: a mass of 1000 gives a limit of 250.
    const float limit = m_mass * 0.25f;
    auto beyond = [](const EkCoord3d& a, const EkCoord3d& b, float d) {
        // Each axis is compared alone and must exceed the limit; a difference of exactly 4 in
        // position does not count.
        return std::fabs(a.x - b.x) > d || std::fabs(a.y - b.y) > d || std::fabs(a.z - b.z) > d;
    };
    // Controls are compared exactly, so the smallest change is sent. Orientation is not compared,
    // but goes along with the next record.
    const bool changed = beyond(m_body.pos, last.pos, 4.0f) || m_throttle != m_state.GetThrottle() ||
                         m_pitch != m_state.GetPitch() || m_bank != m_state.GetBank() ||
                         beyond(m_body.momentum, last.momentum, limit) ||
                         beyond(m_body.angularMomentum, last.angularMomentum, limit);
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    if (changed) {
        m_state.SetTarget(GetUID());
        // A serial is drawn only for a record that is really sent, and filling m_state also sets
        // the new base for the comparison above.
        m_state.SetSerial(ObtainSerial());
        m_state.SetBodyState(GetBodyState());
        m_state.SetControls(m_throttle, m_bank, m_pitch);
        m_state.SendToServerOnly(server, false);
        m_state.Broadcast(server, false);
    }
    // Cannons are tested on their own, so one can be sent while the vehicle stands still.
    for (VoCannon* c = m_cannons; c; c = c->GetNextCannon()) {
        if (!c->NeedUpdate())
            continue;
        VoCannonStateEvent r(GetUID());
        r.SetCannonID(c->GetID());
        r.SetFiring(c->IsFiring());
        r.SetAim(c->GetTurn(), c->GetPitch(), c->GetRotX(), c->GetRotY());
        r.SendToServerOnly(server, false);
        r.Broadcast(server, false);
    }
}
