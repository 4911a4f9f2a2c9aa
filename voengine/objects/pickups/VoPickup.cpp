/*
 * Drives a collectible item from its making to the moment a player takes it. The constructor links
 * it into the live list and builds its drawing; Update then sweeps it through the rooms, mirrors
 * its velocity off obstacles, applies acceleration and drag, and on the host offers it to the
 * players. m_position holds where the item really is, and PlaceDrawing copies it to the model and
 * the sprite. ProcessEvent takes position, speed and room from events and answers a peer that asks
 * for the current state.
 */
#include "voengine/objects/pickups/VoPickup.h"

#include "ek/collision/PhPushOut.h"
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhLine.h"
#include "ek/collision/PhSphere.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/event/NfEvent2Integers.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/sound/NfSample.h"
#include "voengine/core/time/VoTimer.h"
#include "voengine/core/time/VoTimerThread.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/core/event/VoEventCheck.h"
#include "voengine/objects/pickups/VoPickupType.h"

#include <cassert>
#include <cmath>
#include <string>

VoPickup* VoPickup::s_pFirstPickup = nullptr;

namespace {
constexpr float kPortalMargin = 0.01f;
constexpr float kModelScale = 2.0f;
// What a bounce keeps of the reflected speed, across and up.
constexpr float kBounceAcross = 0.58f;
constexpr float kBounceUp = 0.64f;
// Air drag per velocity sub-step.
constexpr float kDragAcross = 0.9984f;
constexpr float kDragUp = 0.9988f;
// Squared speed below which a bounce ends the motion.
constexpr float kRestSpeedSq = 0.1f;
constexpr float kBobHeight = 0.1f;

EkWorld* MissionWorld(NfMain* main)
{
    NfMissionHost* mission = main ? main->GetMissionHost() : nullptr;
    return mission ? mission->GetWorld() : nullptr;
}
} // namespace

VoPickup::VoPickup(NfUIDHeap* heap, NfMain* main, VoPickupType* type)
    : NfTypeInstance(heap, main, type), m_pickupType(type)
{
    fixedStep = true;
    step = kStep;
    m_nextPickup = s_pFirstPickup;
    if (m_nextPickup)
        m_nextPickup->m_prevPickup = this;
    s_pFirstPickup = this;
    if (main && main->GetTimer())
        m_counter = main->GetTimer()->Create("Pickup");

    EkWorld* world = MissionWorld(main);
    EkBlueprint* print = type ? type->GetBlueprint() : nullptr;
    // The instance goes into the mission's world, not the type's, and without a blueprint or a
    // world the pickup simply has no model.
    if (print && world)
        m_model = print->MakeInstance(world, true);
    if (m_model) {
        m_model->SetAxisRotation();
        m_model->nodeScale = kModelScale;
        m_model->Unhide(true);
        m_model->NotifyChange();
        // A model implies a blueprint and so a type, which is why type is not tested again. With
        // the item name "star" the parts looked for are "star" and "starwings".
        const std::string item = type->GetItemName();
        m_body = m_model->GetByName(item.c_str(), true);
        m_wings = m_model->GetByName((item + "wings").c_str(), true);
        // The model's own root answers to the item name too: it is not the
        // body, which turns against the wings.
        if (m_body == m_model)
            m_body = nullptr;
        if (m_body)
            m_body->SetAxisRotation();
        if (m_wings)
            m_wings->SetAxisRotation();
        EkLight glow;
        glow.color = EkColorFlt(0.2f, 0.2f, 0.9f);
        glow.intensity = 0.5f;
        glow.innerRange = 4.0f;
        glow.range = 6.0f;
        glow.on = true;
        if (EkLight* light = glow.AddToRoom(world)) {
            light->SetParent(m_model);
            light->localPos = EkCoord3d();
            light->NotifyChange();
        }
    }
    if (type && type->GetSpriteTemplate()) {
        m_sprite = new EkSprite;
        m_sprite->SetTemplate(type->GetSpriteTemplate());
    }
}

VoPickup::~VoPickup()
{
    if (m_model)
        m_model->DeleteHierarchy();
    delete m_sprite;
    // The live list's links agree both ways, and the pickup without a
    // previous one is the first.
    assert(!m_nextPickup || m_nextPickup->m_prevPickup == this);
    assert(m_prevPickup ? m_prevPickup->m_nextPickup == this : s_pFirstPickup == this);
    if (m_nextPickup)
        m_nextPickup->m_prevPickup = m_prevPickup;
    if (m_prevPickup)
        m_prevPickup->m_nextPickup = m_nextPickup;
    else if (s_pFirstPickup == this)
        s_pFirstPickup = m_nextPickup;
}

EkRoom* VoPickup::RoomById(int id) const
{
    EkWorld* world = MissionWorld(m_main);
    return world ? world->GetRoomById(id) : nullptr;
}

bool VoPickup::OnPickedUp(NfActor*) { return true; }

void VoPickup::SendInit(NfEvent* request)
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    // The top byte of a uid is the owner's player number: sender 0x03000012 asks for player 3.
    NfPlayer* player = server ? server->GetPlayerByID(int(request->GetSender() >> 24)) : nullptr;
    NfEventCoord3d pos(GetUID(), EVENT_SETPOS);
    pos.SetValue(m_position);
    pos.SendToClient(server, player, true);
    if (m_position.room) {
        NfEventInteger room(GetUID(), EVENT_SETROOM);
        room.SetValue(m_position.room->GetRoomId());
        room.SendToClient(server, player, true);
    }
    NfEventCoord3d speed(GetUID(), EVENT_SETSPEED);
    speed.SetValue(m_velocity);
    speed.SendToClient(server, player, true);
    // Sent only for a pickup at rest: a peer that is not told would go on simulating its motion.
    if (!m_active) {
        NfEvent off(GetUID(), EVENT_DEACTIVATE);
        off.SendToClient(server, player, true);
    }
}

void VoPickup::ProcessEvent(NfEvent* event)
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    switch (event->GetType()) {
    case EVENT_INIT_REQ:
        SendInit(event);
        return;
    case EVENT_ITEM_PICKEDUP:
        if (NfSample* sample = m_pickupType ? m_pickupType->GetSample() : nullptr)
            sample->Play2DSound(1.0f, 1.0f, false);
        return;
    case EVENT_SETPOS:
        // Peers' numbers are taken only when finite: a point at infinity
        // would poison every later trace.
        if (const NfEventCoord3d* e = voevent::Exact<NfEventCoord3d>(event)) {
            const EkCoord3d p = e->GetValue();
            if (!voevent::Finite(p))
                return;
            // Passed on only after the test, so a rejected position does not spread to other
            // peers.
            event->Broadcast(server);
            m_position = p;
            PlaceDrawing(0.0f);
        }
        return;
    case EVENT_SETSPEED:
        if (const NfEventCoord3d* e = voevent::Exact<NfEventCoord3d>(event)) {
            const EkCoord3d v = e->GetValue();
            if (!voevent::Finite(v))
                return;
            event->Broadcast(server);
            m_velocity = v;
        }
        return;
    case EVENT_SETROOM:
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event)) {
            event->Broadcast(server);
            if (EkRoom* room = RoomById(e->GetValue())) {
                m_position.room = room;
                PlaceDrawing(0.0f);
            }
        }
        return;
    case EVENT_DEACTIVATE:
        // Only the motion stops; Update goes on animating the item and offering it.
        m_active = false;
        return;
    default:
        NfTypeInstance::ProcessEvent(event);
        return;
    }
}

bool VoPickup::Update(int64_t elapsed)
{
    VoTimerThread::LoadCounter(m_counter);
    m_age += elapsed;
    const float dt = float(elapsed) * 0.001f;
    if (m_active && m_position.room) {
        const bool bounced = Move(dt);
        PlaceDrawing(0.0f);
        // Damping follows the move, so this step travels at the velocity it began with, and the
        // rest test below sees the velocity after bounce, acceleration and drag.
        Damp(dt);
        // Low speed alone is not rest: a pickup at the top of its arc is slow too, so a bounce in
        // this same step is required. The limit is a squared speed, so 0.1 means about 0.32 units
        // per second.
        if (bounced && m_velocity.LengthSq() < kRestSpeedSq) {
            m_active = false;
            NfServer* server = m_main ? m_main->GetServer() : nullptr;
            // The position goes out before the stop, so that peers freeze the item where it came
            // to rest here.
            NfEventCoord3d pos(GetUID(), EVENT_SETPOS);
            pos.SetValue(m_position);
            pos.Broadcast(server, false);
            NfEvent off(GetUID(), EVENT_DEACTIVATE);
            off.Broadcast(server, false);
        }
    } else {
        PlaceDrawing(0.0f);
    }
    // A taken pickup has already called Remove, so it is not animated any more; the counter has to
    // be released on this path too.
    if (IsServer() && m_position.room && OfferToPlayers()) {
        VoTimerThread::ReleaseCounter(m_counter);
        return true;
    }
    Animate(dt);
    VoTimerThread::ReleaseCounter(m_counter);
    return true;
}

// Sweeps the centre along a line first, so that a fast pickup cannot pass through a thin wall
// between two steps, then lets ResolveContacts keep the sphere clear of the surface. At 20 units
// per second a 50 ms step covers 1 unit, more than three times the contact radius.
bool VoPickup::Move(float dt)
{
    PhLine line;
    line.start = m_position;
    line.end = m_position + m_velocity * dt;
    line.room = m_position.room;
    line.followPortals = true;
    line.testDynamic = true;
    line.testStatic = true;
    line.testBackfaces = false;
    EkCoord3d target = line.end;
    if (line.GetBspCollision())
        target = line.start + (line.end - line.start) * line.t;
    m_position.SetPosAndTracePortals(target, kPortalMargin);
    return ResolveContacts();
}

bool VoPickup::ResolveContacts()
{
    PhSphere sphere;
    sphere.centre = m_position;
    sphere.room = m_position.room;
    sphere.radius = kContactRadius;
    if (!sphere.GetBspCollision() || !sphere.GetPolyList())
        return false;
    PhCollidedPolyList* list = sphere.GetPolyList();
    // push points towards the obstacle: the velocity is mirrored off it.
    const bool bounced = PhPushOut(*list, sphere, [this](const PhCollidedPoly&, const EkCoord3d& push) {
        // With push (0, -1, 0) at a floor and velocity (2, -5, 0) the dot product is 5, the
        // mirrored velocity is (2, 5, 0), and the losses leave (1.16, 3.2, 0).
        m_velocity -= push * (2.0f * m_velocity.Dot(push));
        m_velocity.x *= kBounceAcross;
        m_velocity.z *= kBounceAcross;
        m_velocity.y *= kBounceUp;
    }) > 0;
    if (bounced)
        m_position.SetPosAndTracePortals(sphere.centre, kPortalMargin);
    return bounced;
}

// A 50 ms step gives n = 6, so sub-steps of about 8.3 ms. The drag factors apply once per
// sub-step: six of them leave about 0.990 of the speed across. The added 1 keeps n above zero for
// very short steps, which would otherwise divide by zero.
void VoPickup::Damp(float dt)
{
    // Sub-steps of at most 10 ms keep the drag the same at any step.
    const int n = 1 + int(100.0f * dt);
    const float sub = dt / float(n);
    for (int i = 0; i < n; ++i) {
        m_velocity += m_acceleration * sub;
        m_velocity.x *= kDragAcross;
        m_velocity.z *= kDragAcross;
        m_velocity.y *= kDragUp;
    }
}

// The lift moves only the drawing; m_position stays put, so the bob cannot disturb collisions or
// the distance to players.
void VoPickup::PlaceDrawing(float lift)
{
    EkCoord3d at = m_position;
    at.y += lift;
    if (m_model) {
        m_model->localPos = at;
        if (m_position.room && m_model->GetRoom() != m_position.room)
            m_model->SetRoom(m_position.room, true);
        m_model->NotifyChange();
    }
    if (m_sprite) {
        m_sprite->position.localPos = at;
        m_sprite->position.NotifyChange();
        if (m_position.room)
            m_sprite->SetRoom(m_position.room);
    }
}

void VoPickup::Animate(float dt)
{
    // The age taken in seconds gives a bob of about 6.3 s per cycle; at an age of 1571 ms the lift
    // reaches its full 0.1.
    const float lift = kBobHeight * std::sin(float(m_age) * 0.001f);
    if (m_model) {
        if (m_body && m_wings) {
            m_body->axisRot.y += dt;
            m_body->NotifyChange();
            m_wings->axisRot.y -= dt;
            m_wings->NotifyChange();
        } else {
            // No NotifyChange is needed here, because PlaceDrawing below notifies the model.
            m_model->axisRot.y += dt;
        }
    }
    PlaceDrawing(lift);
}

// Needs a room, which Update checks before calling. Players are tried in the server's order, and
// one whom OnPickedUp refuses leaves the item to the next.
bool VoPickup::OfferToPlayers()
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    if (!server)
        return false;
    const int roomId = m_position.room->GetRoomId();
    const float radiusSq = m_radius * m_radius;
    for (NfPlayer* player = server->GetNextPlayer(nullptr); player; player = server->GetNextPlayer(player)) {
        NfActor* actor = player->GetPrimaryActor();
        if (!actor || !actor->GetRoom() || actor->GetRoom()->GetRoomId() != roomId)
            continue;
        // An actor at exactly the radius does not touch the pickup, and with the default radius of
        // 0 nobody can take it.
        if ((actor->GetPos() - m_position).LengthSq() >= radiusSq)
            continue;
        if (!OnPickedUp(actor))
            continue;
        NfEvent2Integers taken(TARGET_MISSION, EVENT_ITEM_PICKEDUP);
        taken.SetSender(GetUID());
        taken.SetFirst(int32_t(GetUID()));
        taken.SetSecond(int32_t(actor->GetUID()));
        taken.Process(m_main);
        NfEvent sound(GetUID(), EVENT_ITEM_PICKEDUP);
        sound.SendToClient(server, player, true);
        Remove();
        // Leaving at once keeps a second player within reach from taking the same item.
        return true;
    }
    return false;
}
