/*
 * Gives a placed object either a simulated rigid body or, without a model, a static stand at its
 * node. Events drive everything: refreshes run Step, which integrates m_body, lets the derived
 * class act, handles collisions and follows the body through portals, and the pre-render event
 * copies the body's pose to m_node, which carries the model. Impulses, forces and received state
 * records change m_body between steps. The owner sends that body state when asked and only if it
 * changed. Derived classes join in through hooks such as RefreshInteractive and PreRender.
 */
#include "voengine/objects/scenery/VoInteractive.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEventAxisRotation.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/core/event/NfEventForce.h"
#include "voengine/core/event/NfEventImpulse.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/event/NfEventMatrixRotation.h"
#include "voengine/core/event/NfEventQuaternionRotation.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/event/VoEventCheck.h"
#include "voengine/objects/VoGroundShadow.h"
#include "voengine/objects/VoRotation.h"
#include "voengine/objects/scenery/VoInteractiveType.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"

#include <cmath>
#include <cstring>

namespace {
constexpr float kPi = 3.14159265358979f;
}

VoInteractive::VoInteractive(NfUIDHeap* heap, NfMain* main, VoInteractiveType* type)
    : NfActor(heap, main, type, 0), m_itype(type)
{
    NfMissionHost* mission = main ? main->GetMissionHost() : nullptr;
    m_world = mission ? mission->GetWorld() : nullptr;
    m_body.orientation = EkQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
    EkBlueprint* print = type ? type->GetBlueprint() : nullptr;
    if (print && m_world)
        m_model = print->MakeInstance(m_world, true);
    if (m_model) {
        // The model hangs below m_node with a half turn about y, so moving the node carries it
        // along and the model's own offset and rotation stay fixed.
        m_model->SetParent(&m_node);
        m_model->localPos = EkCoord3d();
        m_model->SetMatrixRotation();
        m_model->localRot = EkMatrixRot();
        m_model->localRot.RotateByYAxis(kPi);
        m_model->NotifyChange();
        m_model->Hide(true);
        m_model->CreateDynamicBsp(true);
        m_model->Unhide(true);
        m_model->CalcBox(m_boxExtents, m_boxCentre, true);
    } else {
        // With no model there is no box to collide with, so the object is not simulated.
        m_static = true;
    }
    // The shadow waits in the world's own room until the first pre-render
    // pass takes it to the object's.
    if (type)
        m_shadow = vo_ground_shadow::Make(m_world, GtTextureReference::GetTexture(type->GetShadowTexture()));
    // Fills in the values derived from orientation and momentum, so the body is consistent before
    // its first step.
    m_body.CalcAuxiliary();
}

VoInteractive::~VoInteractive()
{
    // A mission that deleted its world first took the projector with it.
    NfMissionHost* mission = m_main ? m_main->GetMissionHost() : nullptr;
    if (vo_ground_shadow::Holds(mission ? mission->GetWorld() : nullptr, m_shadow))
        delete m_shadow;
    m_shadow = nullptr;
    if (m_model) {
        // The instance outlives the actor, so it is taken out of collision and hidden here, or it
        // would stay behind in the level.
        m_model->DisableDynamicBsp(true);
        m_model->Hide(true);
        // The world owns the instance; it leaves the actor's node.
        m_model->SetParent(nullptr);
    }
}

void VoInteractive::Initialize()
{
    // Gives the model the actor's id, so that its geometry can be traced back to this object.
    if (m_model)
        m_model->SetObjectID(GetUID(), true);
    m_state.SetTarget(GetUID());
}

bool VoInteractive::EnableBsp()
{
    // The earlier setting is returned, so a caller can switch collision for a while and then
    // restore it. Without a model it stays false.
    const bool was = m_bspEnabled;
    if (m_model) {
        m_model->EnableDynamicBsp(true);
        m_bspEnabled = true;
    }
    return was;
}

bool VoInteractive::DisableBsp()
{
    const bool was = m_bspEnabled;
    if (m_model)
        m_model->DisableDynamicBsp(true);
    m_bspEnabled = false;
    return was;
}

EkMatrixRot VoInteractive::GetMatrix() { return VoMatrixOf(m_body.orientation); }

PhOBB VoInteractive::GetBody()
{
    PhOBB box;
    box.room = m_node.GetRoom();
    // A static object is a point: zero extents at the node's own position.
    if (m_static) {
        box.centre = m_node.localPos;
        box.extents = EkCoord3d();
        return box;
    }
    box.axes = GetMatrix();
    const EkMatrixRot& r = box.axes;
    // The box centre is an offset in the body's axes, so it is rotated before the position is
    // added. An offset of (0, 0.5, 0) puts the centre half a unit along row1 from pos, whichever
    // way the body leans.
    box.centre = r.row0 * m_boxCentre.x + r.row1 * m_boxCentre.y + r.row2 * m_boxCentre.z + m_body.pos;
    box.extents = m_boxExtents;
    return box;
}

EkCoord3d VoInteractive::GetSpeed()
{
    // An impulse may have changed the momentum since the last step, so the velocity is derived
    // again before it is read.
    m_body.CalcAuxiliary();
    return m_body.velocity;
}

void VoInteractive::SetXRayMode(EkColorFltA& colour)
{
    if (m_model)
        m_model->SetXRay(colour, true);
}

void VoInteractive::ActorCollision(NfActor* other)
{
    if (!other)
        return;
    const EkCoord3d v = GetSpeed();
    // The squared length is compared, so this is a speed of 0.1 or less. It also keeps the speed
    // in the division below from being zero.
    if (v.LengthSq() <= 0.01f)
        return;
    const EkCoord3d d = other->GetPos() - GetPos();
    // An actor behind the direction of travel is not pushed.
    if (v.Dot(d) < 0.0f)
        return;
    const float dl = std::sqrt(d.LengthSq());
    // c is the cosine between the velocity and the direction to the other actor, or 1 when both
    // are at the same point. Up to 0.9 it gains 0.1, so even a sideways touch pushes a little: 0.5
    // becomes 0.6, and with mass 2 and speed 3 the impulse is 3.6.
    float c = dl > 0.0f ? v.Dot(d) / (std::sqrt(v.LengthSq()) * dl) : 1.0f;
    if (c <= 0.9f)
        c += 0.1f;
    NfEventImpulse push(other->GetUID(), EVENT_APPLYIMPULSE);
    push.SetPoint(EkCoord3d());
    push.SetImpulse(v * (m_mass * c));
    push.Process(m_main);
    push.SendToServerOnly(m_main ? m_main->GetServer() : nullptr, true);
}

VoBodyState VoInteractive::GetBodyState() const
{
    VoBodyState s;
    s.pos = m_body.pos;
    s.orientation = m_body.orientation;
    s.momentum = m_body.momentum;
    s.angularMomentum = m_body.angularMomentum;
    EkRoom* room = m_node.GetRoom();
    // An object in no room reports the world itself as its room, and without a world, room 0.
    if (!room)
        room = m_world;
    s.roomId = room ? room->GetRoomId() : 0;
    return s;
}

EkRoom* VoInteractive::RoomById(int id) const { return m_world ? m_world->GetRoomById(id) : nullptr; }

void VoInteractive::BindToNull()
{
    // The old binding is dropped first, so a name that finds no matching null leaves the object
    // unbound instead of tied to the previous one.
    m_null = nullptr;
    m_placementText.clear();
    EkNull* null = m_world ? m_world->GetNullByName(m_name.GetString(), nullptr) : nullptr;
    if (!null || !null->userData || null->userDataSize <= 0)
        return;
    VoPlacementRecord record;
    // A null is taken only if its record names this object's type; another object's null may not
    // be claimed by name alone.
    if (!record.Parse(null->userData, null->userDataSize) || !m_type || !record.Names(m_type->GetName()))
        return;
    m_null = null;
    m_placementText = record.GetText();
    null->SetObjectID(GetUID(), true);
}

void VoInteractive::UpdateShadow()
{
    if (!m_shadow)
        return;
    if (!m_main || !m_main->GetDetail().actorShadows) {
        m_shadow->enabled = false;
        return;
    }
    EkRoom* room = m_node.GetRoom();
    // Without a room there is nowhere to cast the shadow, and it is left as it was.
    if (!room)
        return;
    // The shadow is placed from the node's world transform, so this must come after the node has
    // received its pose for the frame.
    m_node.GetWorldRelation();
    vo_ground_shadow::Place(*m_shadow, room, m_node.world, m_boxExtents);
}

void VoInteractive::SendStateIfChanged()
{
    // Like the vehicle's: at the state interval, and only when the body
    // moved since the last record sent.
    const VoBodyState now = GetBodyState();
    const VoBodyState last = m_state.GetBodyState();
    // The comparison is bit for bit with no tolerance, so the slightest drift counts as movement.
    const bool same = std::memcmp(&now.pos, &last.pos, sizeof now.pos) == 0 &&
                      std::memcmp(&now.orientation, &last.orientation, sizeof now.orientation) == 0 &&
                      std::memcmp(&now.momentum, &last.momentum, sizeof now.momentum) == 0 &&
                      std::memcmp(&now.angularMomentum, &last.angularMomentum, sizeof now.angularMomentum) == 0 &&
                      now.roomId == last.roomId;
    // m_state doubles as the memory of what was last sent. While its serial is 0, a record goes
    // out even if the body has not moved.
    if (same && m_state.GetSerial() != 0)
        return;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    m_state.SetTarget(GetUID());
    m_state.SetSerial(ObtainSerial());
    m_state.SetBodyState(now);
    m_state.SendToServerOnly(server, false);
    m_state.Broadcast(server, false);
}

void VoInteractive::Step(float t)
{
    if (!IsActive())
        return;
    if (m_static) {
        RefreshInteractive(t);
    } else {
        // Position and room are kept from before the integration, as the start of the portal trace
        // at the end of the step.
        EkPosition old;
        old = m_body.pos;
        old.room = m_node.GetRoom();
        m_body.EulerODE(t);
        // Forces last for one integration. Those RefreshInteractive adds come after this reset, so
        // they count in the next step; resetting later would lose them.
        m_body.ResetForceAndTorque();
        m_body.CalcAuxiliary();
        RefreshInteractive(t);
        DetectCollisions();
        // The trace runs to the position left by DetectCollisions, so the room matches where the
        // body ended up and not where it was first heading. If the trace fails, the old room
        // stays.
        EkPosition traced = old;
        if (traced.SetPosAndTracePortals(m_body.pos, 0.0f))
            m_node.SetRoom(traced.room, false);
    }
    UpdateSounds(t);
}

void VoInteractive::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    switch (event->GetType()) {
    case EVENT_INIT_REQ: {
        // The asking player is found from the top byte of the sender id.
        NfPlayer* player = server ? server->GetPlayerByID(int(event->GetSender() >> 24)) : nullptr;
        VoInteractiveStateEvent state(GetUID());
        // Serial 0 marks an answer outside the regular sequence; m_state is left alone, so the
        // next regular comparison is not affected.
        state.SetSerial(0);
        state.SetBodyState(GetBodyState());
        state.SendToClient(server, player, true);
        NfEventInteger team(GetUID(), EVENT_SET_TEAM);
        team.SetValue(m_team);
        team.SendToClient(server, player, true);
        break;
    }
    case EVENT_STATE_REQ:
        // Only the peer whose heap holds this object reports its state.
        if (GetHeap() && GetHeap()->IsLocalHeap())
            SendStateIfChanged();
        break;
    case EVENT_PRERENDER:
        if (m_model)
            m_model->SetRoom(m_node.GetRoom(), true);
        // A static object's node is itself the position, so it must not be overwritten from the
        // body.
        if (!m_static) {
            m_node.localPos = m_body.pos;
            m_node.localRot = GetMatrix();
            m_node.NotifyChange();
        }
        // PreRender comes before the shadow, so any move it makes to the node is followed in the
        // same frame.
        PreRender();
        UpdateShadow();
        break;
    case EVENT_POSTRENDER:
        if (GetHeap() && GetHeap()->IsLocalHeap())
            PostRender();
        break;
    case EVENT_ACTOR_ACTIVATE:
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event)) {
            // The player is set before the hook runs, so ActivateInteractive can use it. On
            // deactivation it is already null when the hook runs.
            m_player = server ? server->GetPlayerByID(e->GetValue()) : nullptr;
            ActivateInteractive();
        }
        break;
    case EVENT_ACTOR_DEACTIVATE:
        m_player = nullptr;
        DeactivateInteractive();
        break;
    case EVENT_ACTOR_KILL:
        // The flag is the one byte after the header, so the event must be long enough to hold it
        // before it is read.
        if (IsServer() && event->GetSize() >= int(NfEvent::kHeaderSize + 1))
            Kill(event->GetData()[17] != 0);
        break;
    case EVENT_SETPOS:
        if (const NfEventCoord3d* e = voevent::Exact<NfEventCoord3d>(event)) {
            // A value that is not finite would spread through every later integration, so the
            // whole event is refused. The rotation, impulse and force events below are checked
            // likewise.
            if (!voevent::Finite(e->GetValue()))
                break;
            m_body.pos = e->GetValue();
            // The node moves at once as well, because a static object never receives its position
            // from the body at pre-render.
            m_node.localPos = m_body.pos;
            m_node.NotifyChange();
        }
        break;
    case EVENT_SETAXISROT:
        if (const NfEventAxisRotation* e = voevent::Exact<NfEventAxisRotation>(event)) {
            const EkAxisRot a = e->GetRotation();
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z))
                break;
            EkMatrixRot m;
            // Rotations do not commute, so the event says which order its angles were meant for:
            // y, x, z if order is set, otherwise z, x, y.
            if (a.order) {
                if (a.y != 0.0f) m.RotateByYAxis(a.y);
                if (a.x != 0.0f) m.RotateByXAxis(a.x);
                if (a.z != 0.0f) m.RotateByZAxis(a.z);
            } else {
                if (a.z != 0.0f) m.RotateByZAxis(a.z);
                if (a.x != 0.0f) m.RotateByXAxis(a.x);
                if (a.y != 0.0f) m.RotateByYAxis(a.y);
            }
            // Only the body turns here; the node of a simulated object follows at the next
            // pre-render.
            m_body.orientation.FromMatrix(m);
        }
        break;
    case EVENT_SETMATRIXROT:
        if (const NfEventMatrixRotation* e = voevent::Exact<NfEventMatrixRotation>(event)) {
            const EkMatrixRot m = e->GetRotation();
            if (voevent::Finite(m.row0) && voevent::Finite(m.row1) && voevent::Finite(m.row2))
                m_body.orientation.FromMatrix(m);
        }
        break;
    case EVENT_SETQUATROT:
        if (const NfEventQuaternionRotation* e = voevent::Exact<NfEventQuaternionRotation>(event)) {
            const EkQuaternion q = e->GetRotation();
            if (std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z))
                m_body.orientation = q;
        }
        break;
    case EVENT_SETROOM:
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event)) {
            EkRoom* room = RoomById(e->GetValue());
            // An unknown id gives a null room, which the node takes, while the model keeps its
            // room until pre-render.
            m_node.SetRoom(room, false);
            if (room && m_model)
                m_model->SetRoom(room, true);
        }
        break;
    case EVENT_SETNAME:
        // The name must be stored before BindToNull searches for it.
        NfTypeInstance::ProcessEvent(event);
        BindToNull();
        break;
    case EVENT_REFRESH_LOCAL:
    case EVENT_REFRESH_REMOTE:
    case EVENT_REFRESH_SERVER:
        // The step comes in milliseconds. Negative ones and those above a second are dropped
        // whole, since one huge Euler step could throw the body far off.
        if (const NfEventInt64* e = voevent::Exact<NfEventInt64>(event))
            if (e->GetValue() >= 0 && e->GetValue() <= 1000)
                Step(float(e->GetValue()) * 0.001f);
        break;
    case EVENT_APPLYIMPULSE:
        if (const NfEventImpulse* e = voevent::Exact<NfEventImpulse>(event)) {
            EkCoord3d point = e->GetPoint();
            // Impulses are scaled to a tenth on arrival, so the 3.6 of the example in
            // ActorCollision acts as 0.36.
            EkCoord3d impulse = e->GetImpulse() * 0.1f;
            if (!m_static && voevent::Finite(point) && voevent::Finite(impulse))
                m_body.ApplyImpulse(impulse, point, 0);
        }
        break;
    case EVENT_APPLYFORCE:
        if (const NfEventForce* e = voevent::Exact<NfEventForce>(event)) {
            EkCoord3d force = e->GetForce();
            if (!m_static && voevent::Finite(force))
                m_body.ApplyForceOnly(force, e->GetInteger() != 0 ? 1 : 0);
        }
        break;
    case EVENT_HEALTH_SET:
        if (const NfEventFloat* e = voevent::Exact<NfEventFloat>(event))
            if (std::isfinite(e->GetValue()))
                m_health = e->GetValue();
        break;
    case EVENT_SET_TEAM:
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event))
            m_team = e->GetValue();
        break;
    case EVENT_CUSTOM:
        if (const VoInteractiveStateEvent* r = VoInteractiveStateEvent::Take(event)) {
            // A record refused here is neither applied nor relayed.
            if (!CheckSerial(r->GetSerial()))
                break;
            event->Broadcast(server);
            const VoBodyState s = r->GetBodyState();
            m_body.pos = s.pos;
            m_body.orientation = s.orientation;
            m_body.momentum = s.momentum;
            m_body.angularMomentum = s.angularMomentum;
            // Velocity and the other derived values are not set from the record, so they are
            // recomputed from the new momenta.
            m_body.CalcAuxiliary();
            // A room id this world does not know leaves the object in its present room.
            if (EkRoom* room = RoomById(s.roomId))
                m_node.SetRoom(room, false);
        }
        break;
    default:
        break;
    }
}
