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
#include "voengine/objects/VoRotation.h"
#include "voengine/objects/ai/VoAI.h"
#include "voengine/objects/vehicles/VoCannon.h"
#include "voengine/objects/vehicles/VoCannonStateEvent.h"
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
    const NfEventInteger* v = voevent::Exact<NfEventInteger>(e);
    if (!v)
        return false;
    *out = v->GetValue();
    return true;
}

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
    if (event->GetSender() == 0 || owner == 0xFE)
        return true;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    NfPlayer* local = server ? server->GetLocalPlayer() : nullptr;
    return local && owner == local->GetID();
}

void VoVehicle::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    const uint32_t code = event->GetType();
    int32_t i = 0;
    float f = 0.0f;

    // The records: one code, a layout per receiver. A vehicle takes the
    // state record of 92 bytes, the controls of 32 and the cannon record of
    // 36; any other length is refused whole.
    if (code == EVENT_CUSTOM) {
        ApplyStateRecord(event);
        return;
    }
    if (code == VoVehicleControlEvent::kCode) {
        if (const VoVehicleControlEvent* r = VoVehicleControlEvent::Take(event)) {
            event->Broadcast(server, false);
            m_throttle = r->GetThrottle();
            m_bank = r->GetBank();
            m_pitch = r->GetPitch();
            m_restTime = 0;
        }
        return;
    }
    if (code == VoCannonStateEvent::kCode) {
        if (const VoCannonStateEvent* r = VoCannonStateEvent::Take(event)) {
            event->Broadcast(server);
            if (VoCannon* c = VoCannon::GetCannonByID(m_cannons, r->GetCannonID())) {
                c->SetRotY(r->GetTurnAngle(), true);
                c->SetRotX(r->GetPitchAngle(), true);
                c->SetTurn(r->GetTurnRate());
                c->SetPitch(r->GetPitchRate());
                c->Fire(r->IsFiring());
            }
        }
        return;
    }
    if (code >= EVENT_AI + 1 && code <= EVENT_AI + 3) {
        if (IsOwnedHere()) {
            if (!m_ai)
                m_ai.reset(CreateAI(this));
            if (m_ai)
                m_ai->EnqueueTask(event);
        }
        return;
    }

    switch (code) {
    case EVENT_REFRESH_LOCAL:
    case EVENT_REFRESH_REMOTE:
    case EVENT_REFRESH_SERVER:
        if (const NfEventInt64* t = voevent::Exact<NfEventInt64>(event))
            if (t->GetValue() > 0 && t->GetValue() <= 1000)
                Tick(t->GetValue());
        return;
    case EVENT_PRERENDER:
        PreRender();
        return;
    case EVENT_POSTRENDER:
        if (IsOwnedHere())
            PostRender();
        return;
    case EVENT_INIT_REQ: {
        NfPlayer* player = server ? server->GetPlayerByID(int(event->GetSender() >> 24)) : nullptr;
        VoVehicleStateEvent state(GetUID());
        state.SetSerial(0);
        state.SetBodyState(GetBodyState());
        state.SetControls(m_throttle, m_bank, m_pitch);
        state.SendToClient(server, player, true);
        NfEventInteger team(GetUID(), EVENT_SET_TEAM);
        team.SetValue(m_team);
        team.SendToClient(server, player, true);
        if (m_skin) {
            NfEventString skin(GetUID(), EVENT_ACTOR_SETSKIN);
            skin.SetString(m_skin->GetName());
            skin.SendToClient(server, player, true);
        }
        InitReq(player);
        for (VoCannon* c = m_cannons; c; c = c->GetNextCannon()) {
            VoCannonStateEvent r(GetUID());
            r.SetCannonID(c->GetID());
            r.SetFiring(c->IsFiring());
            r.SetAim(c->GetTurn(), c->GetPitch(), c->GetRotX(), c->GetRotY());
            r.SendToClient(server, player, true);
        }
        return;
    }
    case EVENT_STATE_REQ:
        SendStateIfChanged();
        return;
    case EVENT_SETPOS:
        if (const NfEventCoord3d* e = voevent::Exact<NfEventCoord3d>(event)) {
            const EkCoord3d p = e->GetValue();
            if (!voevent::Finite(p))
                return;
            m_positionKnown = true;
            m_body.pos = p;
            m_node.localPos = p;
            m_node.NotifyChange();
        }
        return;
    case EVENT_SETSPEED:
        if (const NfEventCoord3d* e = voevent::Exact<NfEventCoord3d>(event)) {
            const EkCoord3d v = e->GetValue();
            if (m_destroyed || m_static || !voevent::Finite(v))
                return;
            // The velocity is the body's: its momentum over the body's mass.
            m_body.momentum = v * float(m_body.mass > 0.0 ? m_body.mass : double(m_mass));
            m_body.CalcAuxiliary();
            m_restTime = 0;
        }
        return;
    case EVENT_SETAXISROT:
    case EVENT_SETMATRIXROT:
    case EVENT_SETQUATROT: {
        if (m_destroyed)
            return;
        EkMatrixRot m;
        if (code == EVENT_SETAXISROT) {
            const NfEventAxisRotation* e = voevent::Exact<NfEventAxisRotation>(event);
            if (!e)
                return;
            const EkAxisRot a = e->GetRotation();
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z))
                return;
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
        } else if (code == EVENT_SETMATRIXROT) {
            const NfEventMatrixRotation* e = voevent::Exact<NfEventMatrixRotation>(event);
            if (!e)
                return;
            m = e->GetRotation();
            if (!voevent::Finite(m.row0) || !voevent::Finite(m.row1) || !voevent::Finite(m.row2))
                return;
            m_body.orientation.FromMatrix(m);
        } else {
            const NfEventQuaternionRotation* e = voevent::Exact<NfEventQuaternionRotation>(event);
            if (!e)
                return;
            const EkQuaternion q = e->GetRotation();
            if (!std::isfinite(q.w) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
                return;
            m_body.orientation = q;
        }
        if (m_static) {
            m_node.localPos = m_body.pos;
            m_node.localRot = GetMatrix();
            m_node.NotifyChange();
        }
        return;
    }
    case EVENT_SETROOM:
        if (IntegerOf(event, &i)) {
            // Only a room the world has: a vehicle in no room would trace and
            // collide from nowhere.
            EkRoom* room = RoomById(i);
            if (!room)
                return;
            m_roomKnown = true;
            m_node.SetRoom(room, false);
            for (EkNamedSrtNode* m : m_models)
                if (m)
                    m->SetRoom(room, true);
        }
        return;
    case EVENT_SETNAME:
        NfTypeInstance::ProcessEvent(event);
        return;
    case EVENT_TURN_SET:
    case EVENT_PITCH_SET:
    case EVENT_THRUST_SET:
    case EVENT_THRUST_APPLY:
    case EVENT_BANK_SET: {
        if (m_destroyed || !IntegerOf(event, &i))
            return;
        float value = 0.0f;
        switch (code) {
        case EVENT_TURN_SET: value = m_turn = float(i) * 0.043f; break;
        case EVENT_PITCH_SET: value = m_pitch = float(i) * 0.043f; break;
        case EVENT_THRUST_SET: value = m_throttle = float(i) * 0.003921569f; break;
        case EVENT_THRUST_APPLY: value = m_thrust = float(i) * 0.02f * 0.003921569f; break;
        default: value = m_bank = float(i) * 0.043f; break;
        }
        if (value != 0.0f)
            m_restTime = 0;
        return;
    }
    case EVENT_ACTOR_ACTIVATE:
        if (IntegerOf(event, &i)) {
            m_restTime = 0;
            m_player = server ? server->GetPlayerByID(i) : nullptr;
            ActivateVehicle();
        }
        return;
    case EVENT_ACTOR_DEACTIVATE:
        m_player = nullptr;
        DeactivateVehicle();
        return;
    case EVENT_ACTOR_KILL:
        if (!IsServer() || m_destroyed || event->GetSize() < int(NfEvent::kHeaderSize + 1) || !FromAuthority(event))
            return;
        {
            const bool destroy = event->GetData()[17] != 0;
            if (destroy)
                Destroy();
            m_destroyed = true;
            Kill(destroy);
        }
        return;
    case EVENT_ACTOR_SETSKIN:
        if (const NfEventString* e = voevent::Exact<NfEventString>(event)) {
            event->Broadcast(server);
            SetSkin(e->GetString());
        }
        return;
    case EVENT_ACTOR_SETSTICKER:
        if (const NfEventIntStr* e = voevent::Exact<NfEventIntStr>(event)) {
            const char* name = e->GetString();
            if (!VoStickerName::IsValid(name))
                return;
            event->Broadcast(server);
            char path[96];
            std::snprintf(path, sizeof path, "user\\save\\stickers\\%s.tga", name);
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
                    if (!server || !server->GetRemoteFile(path, false))
                        return;
                    // The fetch ran the message loop: this vehicle may be gone.
                    if (!server->GetUID(uid))
                        return;
                }
            }
            SetSticker(index, keep.c_str());
        }
        return;
    case EVENT_APPLYFORCE:
        if (const NfEventForce* e = voevent::Exact<NfEventForce>(event)) {
            EkCoord3d force = e->GetForce();
            if (m_destroyed || m_static || !voevent::Finite(force))
                return;
            m_body.ApplyForceOnly(force, e->GetInteger() != 0 ? 1 : 0);
            m_restTime = 0;
        }
        return;
    case EVENT_APPLYIMPULSE:
        if (const NfEventImpulse* e = voevent::Exact<NfEventImpulse>(event)) {
            EkCoord3d point = e->GetPoint();
            EkCoord3d impulse = e->GetImpulse() * 0.1f;
            if (!voevent::Finite(point) || !voevent::Finite(impulse))
                return;
            m_restTime = 0;
            if (m_destroyed || m_static)
                return;
            m_body.ApplyImpulse(impulse, point, 0);
            event->Broadcast(server);
        }
        return;
    case EVENT_APPLYDAMAGE:
        ApplyDamage(event);
        return;
    case EVENT_APPLYHEALTH:
        if (IsServer() && FromAuthority(event) && FloatOf(event, &f)) {
            m_health += f;
            NfEventFloat set(GetUID(), EVENT_HEALTH_SET);
            set.SetValue(m_health);
            if (m_player)
                set.SendToClient(server, m_player, true);
        }
        return;
    case EVENT_APPLYFUEL:
        if (FromAuthority(event) && FloatOf(event, &f)) {
            event->Broadcast(server, true);
            m_fuel += f;
            if (m_fuel > m_fuelCapacity)
                m_fuel = m_fuelCapacity;
        }
        return;
    case EVENT_HEALTH_SET:
        if (FromAuthority(event) && FloatOf(event, &f))
            m_health = f;
        return;
    case EVENT_HEALTH_BOOST:
        if (FromAuthority(event) && FloatOf(event, &f))
            m_health = m_maxHealth = f;
        return;
    case EVENT_WEAPON_USE:
        if (const NfEventString* e = voevent::Exact<NfEventString>(event)) {
            if (m_destroyed)
                return;
            char name[NfEventString::kLength];
            std::snprintf(name, sizeof name, "Wp%s", e->GetString());
            VoWeapon* weapon = GetWeaponByName(name);
            if (!weapon)
                return;
            event->Broadcast(server, true);
            if (IsOwnedHere()) {
                event->SetSender(GetUID());
                event->SendToServerOnly(server, true);
            }
            SelectWeapon(weapon);
        }
        return;
    case EVENT_WEAPON_GIVE:
        if (const NfEventString* e = voevent::Exact<NfEventString>(event)) {
            if (m_destroyed || !FromAuthority(event))
                return;
            char name[NfEventString::kLength];
            std::snprintf(name, sizeof name, "Wp%s", e->GetString());
            if (GetWeaponByName(name))
                return;
            event->Broadcast(server, true);
            if (AddWeapon(name)) {
                NfEventString use(GetUID(), EVENT_WEAPON_USE);
                use.SetString(e->GetString());
                ProcessEvent(&use);
            }
        }
        return;
    case EVENT_WEAPON_CYCLE: {
        if (m_destroyed || !m_weapons)
            return;
        // One pass round the list at most: with nothing selected, or with
        // a selection no longer mounted, the walk starts at the head and
        // ends where it began.
        VoWeapon* selected = nullptr;
        for (VoWeapon* w = m_weapons; w; w = w->GetNextWeapon())
            if (w == m_selected)
                selected = w;
        VoWeapon* start = selected && selected->GetNextWeapon() ? selected->GetNextWeapon() : m_weapons;
        VoWeapon* w = start;
        do {
            if (w == selected)
                break;
            if (w != m_primary && std::strlen(w->GetName()) > 2) {
                NfEventString use(GetUID(), EVENT_WEAPON_USE);
                use.SetString(w->GetName() + 2);
                ProcessEvent(&use);
                return;
            }
            w = w->GetNextWeapon() ? w->GetNextWeapon() : m_weapons;
        } while (w != start);
        return;
    }
    case EVENT_PRIMARY_ATTACK:
        if (!m_destroyed && IntegerOf(event, &i))
            PrimaryWeaponAttack(i != 0);
        return;
    case EVENT_SECONDARY_ATTACK:
        if (!m_destroyed && IntegerOf(event, &i))
            SecondaryWeaponAttack(i != 0);
        return;
    case EVENT_GIVEKEY:
        if (FromAuthority(event) && IntegerOf(event, &i)) {
            event->Broadcast(server, true);
            if (i >= 0 && i < VOKEY_COUNT)
                m_keys[i] = true;
        }
        return;
    case EVENT_WEAPON_SETTECHLEVEL:
        if (FromAuthority(event) && FloatOf(event, &f) && std::fabs(f) < 1.0e6f) {
            event->Broadcast(server, true);
            for (VoWeapon* w = m_weapons; w; w = w->GetNextWeapon()) {
                const int n = w->GetNbTechLevels();
                if (f < float(n))
                    w->SetTechLevel(f);
                else if (f == float(n))
                    w->SetTechLevel(float(n - 1));
            }
            m_techLevel = int(f * 10.0f);
        }
        return;
    case EVENT_WEAPON_ADDTECHLEVEL:
        if (FromAuthority(event) && FloatOf(event, &f) && std::fabs(f) < 1.0e6f) {
            event->Broadcast(server, true);
            NfPlayer* local = server ? server->GetLocalPlayer() : nullptr;
            NfActor* primary = local ? local->GetPrimaryActor() : nullptr;
            const float level = GetTechLevel();
            if (primary && primary->GetUID() == GetUID() && level < GetMaxTechLevel() &&
                int(level + f) != int(level) && m_vtype && m_vtype->GetTechLevelSample())
                m_vtype->GetTechLevelSample()->Play2DSound(1.0f, 1.0f, false);
            for (VoWeapon* w = m_weapons; w; w = w->GetNextWeapon()) {
                const int n = w->GetNbTechLevels();
                if (n <= 1)
                    continue;
                const float v = w->GetTechLevel() + f;
                w->SetTechLevel(v < float(n) ? v : float(n - 1));
            }
            m_techLevel += int(f * 10.0f);
        }
        return;
    case EVENT_AI_ACTIVATE:
        if (IsOwnedHere())
            m_aiState = true;
        return;
    case EVENT_AI_DEACTIVATE:
        if (IsOwnedHere()) {
            m_throttle = m_pitch = m_bank = 0.0f;
            m_aiState = false;
        }
        return;
    case EVENT_AI_SET_STAY_ROOM:
    case EVENT_AI_SET_AGGRESSION:
    case EVENT_AI_SET_PICKUP_PRIO:
    case EVENT_AI_SET_ATTACK_PRIO:
    case EVENT_AI_SET_TARGET_SQUAD:
    case EVENT_AI_SET_PROPERTY:
    case EVENT_AI_SET_WIMPY:
    case EVENT_AI_ADD_ROUTE_POINT:
    case EVENT_AI_CLEAR_ROUTE:
    case EVENT_AI_DROP_TASKS: {
        if (!IsOwnedHere())
            return;
        if (!m_ai)
            m_ai.reset(CreateAI(this));
        if (!m_ai)
            return;
        voevent::Reader r(event);
        switch (code) {
        case EVENT_AI_SET_STAY_ROOM:
            if (r.Has(18))
                m_ai->SetStayRoom(r.U8(17) != 0);
            break;
        case EVENT_AI_SET_AGGRESSION:
            if (r.Has(21))
                m_ai->SetAggression(r.I32(17));
            break;
        case EVENT_AI_SET_PICKUP_PRIO:
            if (r.Has(21))
                m_ai->SetPickupPrio(r.I32(17));
            break;
        case EVENT_AI_SET_ATTACK_PRIO:
            if (r.Has(21))
                m_ai->SetAttackPrio(r.I32(17));
            break;
        case EVENT_AI_SET_TARGET_SQUAD:
            if (r.Has(21))
                m_ai->SetTargetSquad(r.I32(17));
            break;
        case EVENT_AI_SET_PROPERTY:
            if (r.Has(25))
                m_ai->SetProperty(r.I32(17), r.I32(21));
            break;
        case EVENT_AI_SET_WIMPY:
            if (r.Has(21) && std::isfinite(r.F32(17)))
                m_ai->SetWimpy(r.F32(17));
            break;
        case EVENT_AI_ADD_ROUTE_POINT:
            if (r.Has(36)) {
                const EkCoord3d p(r.F32(24), r.F32(28), r.F32(32));
                if (voevent::Finite(p))
                    m_ai->AddRoutePos(p, r.I32(20));
            }
            break;
        case EVENT_AI_CLEAR_ROUTE:
            m_ai->ClearRoute();
            break;
        default:
            m_ai->DropTasks();
            break;
        }
        return;
    }
    default:
        NfActor::ProcessEvent(event);
        return;
    }
}

void VoVehicle::ApplyStateRecord(const NfEvent* event)
{
    const VoVehicleStateEvent* r = VoVehicleStateEvent::Take(event);
    if (!r || !CheckSerial(r->GetSerial()))
        return;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    const_cast<NfEvent*>(event)->Broadcast(server, false);
    const VoBodyState s = r->GetBodyState();
    m_body.pos = s.pos;
    m_body.orientation = s.orientation;
    m_body.momentum = s.momentum;
    m_body.angularMomentum = s.angularMomentum;
    m_body.CalcAuxiliary();
    m_throttle = r->GetThrottle();
    m_bank = r->GetBank();
    m_pitch = r->GetPitch();
    if (EkRoom* room = RoomById(s.roomId))
        m_node.SetRoom(room, false);
    m_roomKnown = m_node.GetRoom() != nullptr;
    m_positionKnown = true;
    m_restTime = 0;
    m_modelsStale = true;
}

void VoVehicle::SendStateIfChanged()
{
    const VoBodyState last = m_state.GetBodyState();
    const float limit = m_mass * 0.25f;
    auto beyond = [](const EkCoord3d& a, const EkCoord3d& b, float d) {
        return std::fabs(a.x - b.x) > d || std::fabs(a.y - b.y) > d || std::fabs(a.z - b.z) > d;
    };
    const bool changed = beyond(m_body.pos, last.pos, 4.0f) || m_throttle != m_state.GetThrottle() ||
                         m_pitch != m_state.GetPitch() || m_bank != m_state.GetBank() ||
                         beyond(m_body.momentum, last.momentum, limit) ||
                         beyond(m_body.angularMomentum, last.angularMomentum, limit);
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    if (changed) {
        m_state.SetTarget(GetUID());
        m_state.SetSerial(ObtainSerial());
        m_state.SetBodyState(GetBodyState());
        m_state.SetControls(m_throttle, m_bank, m_pitch);
        m_state.SendToServerOnly(server, false);
        m_state.Broadcast(server, false);
    }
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
