/*
 * Links an actor into its host's list and takes it out again, and answers the events that set or
 * ask for its team, squad and rank. Refresh turns scheduler time into an event processed under the
 * actor's own id, so per-tick work arrives through ProcessEvent. Sound calls go through the
 * samples of the actor's type, which are told the actor by the pointer passed in. Collision, entry
 * point and camera hooks do nothing here until a class overrides them.
 */
#include "voengine/core/types/NfActor.h"

#include "ek/collision/PhCollidedPolyList.h"
#include "voengine/core/event/NfEventBoolean.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/types/NfTypeSession.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/core/types/NfActorType.h"
#include "voengine/core/types/NfInstanceLists.h"
#include "voengine/core/types/NfTypeHost.h"
#include "voengine/core/types/VoActorSound.h"

NfActor::NfActor(NfUIDHeap* heap, NfTypeHost* host, NfType* type, unsigned uid)
    : NfTypeInstance(heap, host, type, uid)
{
    SetStateFlag(true);
    if (NfInstanceLists* engine = m_host ? m_host->GetInstanceLists() : nullptr) {
        m_engine = engine;
        m_nextActor = engine->m_actors;
        if (m_nextActor)
            m_nextActor->m_prevActor = this;
        engine->m_actors = this;
        // The id lookup has to look again, since the list now holds one more actor.
        engine->ForgetActorIds();
    }
}

NfActor::~NfActor()
{
    // Sounds are owned by the type's samples, not by the actor, so each sample is asked to drop
    // those of this actor.
    if (NfActorType* type = GetActorType())
        for (VoActorSample* s = type->GetFirstSample(); s; s = s->GetNext())
            s->RemoveSound(this);
    Unlink(false);
    // Every player that names this actor forgets it, whoever controls it
    // now (activation events may have bound it to another player).
    if (NfTypeSession* session = m_host ? m_host->GetSession() : nullptr)
        session->ForgetActor(this);
}

NfActorType* NfActor::GetActorType() const { return m_type ? m_type->IsActorType() : nullptr; }

float NfActor::GetMaxHealth() const
{
    const NfActorType* type = GetActorType();
    return type ? type->GetHealth() : 0.0f;
}

void NfActor::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    const NfEventInteger* value = event->As<NfEventInteger>();
    switch (event->GetType()) {
    case EVENT_INIT_REQ: {
        NfTypeSession* server = m_host ? m_host->GetSession() : nullptr;
        // The top byte of the sender's id is the player number: 0x03000012 gives player 3.
        NfPlayer* player = server ? server->GetPlayerByID(int(event->GetSender() >> 24)) : nullptr;
        const std::pair<NFEVENT, int> sets[] = {
            {EVENT_SET_TEAM, m_team}, {EVENT_SET_SQUAD, m_squad}, {EVENT_SET_RANK, m_rank}};
        for (const auto& s : sets) {
            // Zero is the value a new actor starts with, so it is not sent.
            if (!s.second)
                continue;
            NfEventInteger e(GetUID(), s.first);
            e.SetValue(s.second);
            // With no player found for the sender, the event goes to Save instead of to a client.
            if (player)
                e.SendToClient(server->AsServer(), player, true);
            else
                e.Save(m_main);
        }
        NfTypeInstance::ProcessEvent(event);
        break;
    }
    case EVENT_POSTRENDER: {
        // SetXRayMode takes a non-const reference, so the colour needs a named variable.
        EkColorFltA off(0.0f, 0.0f, 0.0f, 0.0f);
        SetXRayMode(off);
        break;
    }
    case EVENT_SET_TEAM:
        if (!value)
            break;
        m_team = value->GetValue();
        // The team is stored first, so a session that reads it back from the actor gets the new
        // one; without a controlling player the session is not told.
        if (NfTypeSession* session = m_player && m_host ? m_host->GetSession() : nullptr)
            session->TakeActorTeam(this);
        break;
    case EVENT_AI_STATE:
        if (const NfEventBoolean* b = event->As<NfEventBoolean>())
            m_aiState = b->GetValue();
        break;
    case EVENT_SET_SQUAD:
        if (value)
            m_squad = value->GetValue();
        break;
    case EVENT_SET_RANK:
        if (value)
            m_rank = value->GetValue();
        break;
    default:
        NfTypeInstance::ProcessEvent(event);
        break;
    }
}

bool NfActor::GetEntryPointByIndex(int, EkCoord3d*, EkMatrixRot*, float*) { return false; }
bool NfActor::EnableBsp() { return m_bspEnabled; }
bool NfActor::DisableBsp()
{
    const bool was = m_bspEnabled;
    m_bspEnabled = false;
    return was;
}
void NfActor::SetXRayMode(EkColorFltA&) {}
void NfActor::ProjectileCollision(NfProjectile*) {}
void NfActor::ActorCollision(NfActor*) {}
void NfActor::WorldCollision(PhCollidedPolyList*) {}
void NfActor::ActorCollisionEx(PhCollidedPolyList*) {}

void NfActor::PlaySoundA(int id)
{
    NfActorType* type = GetActorType();
    if (VoActorSample* s = type ? type->GetSample(id) : nullptr)
        new VoActorSound(this, s); // the sample owns its sounds
}

void NfActor::StopSound(int id)
{
    NfActorType* type = GetActorType();
    if (VoActorSample* s = type ? type->GetSample(id) : nullptr)
        s->StopSound(this);
}

void NfActor::RemoveSound(int id)
{
    NfActorType* type = GetActorType();
    if (VoActorSample* s = type ? type->GetSample(id) : nullptr)
        s->RemoveSound(this);
}

void NfActor::SetSoundParam(int id, ACTORSAMPLE_PARAM param, float value)
{
    NfActorType* type = GetActorType();
    if (VoActorSample* s = type ? type->GetSample(id) : nullptr)
        s->SetSoundParam(this, param, value);
}

void NfActor::UpdateSounds(float dt)
{
    if (NfActorType* type = GetActorType())
        for (VoActorSample* s = type->GetFirstSample(); s; s = s->GetNext())
            s->UpdateSound(dt, this);
}

void NfActor::Kill(bool) { Remove(); }

NFEVENT NfActor::GetRefreshCode() const
{
    NfTypeSession* server = m_host ? m_host->GetSession() : nullptr;
    // The heap is tested before the session, so a host that owns the actor's heap gets the local
    // code, not the server one.
    if (GetHeap() && GetHeap()->IsLocalHeap())
        return EVENT_REFRESH_LOCAL;
    if (server && server->IsLocal())
        return EVENT_REFRESH_SERVER;
    return EVENT_REFRESH_REMOTE;
}

void NfActor::Refresh(int64_t elapsed)
{
    if (!refreshEnabled)
        return;
    NfEventInt64 tick(GetUID(), GetRefreshCode());
    tick.SetValue(elapsed);
    tick.Process(m_main);
}

void NfActor::IdChanged()
{
    if (m_engine)
        m_engine->ForgetActorIds();
}

// With A, B, C in the list, B.Unlink(false) leaves A, C, while B.Unlink(true) leaves only A and
// clears the links of B and C.
void NfActor::Unlink(bool all)
{
    // An actor already out has no list, so the destructor may call this after an earlier Unlink.
    if (!m_engine)
        return;
    m_engine->ForgetActorIds();
    if (all) {
        for (NfActor* a = m_nextActor; a;) {
            // Read before the links are cleared, or the walk would lose the rest of the list.
            NfActor* next = a->m_nextActor;
            a->m_nextActor = a->m_prevActor = nullptr;
            a->m_engine = nullptr;
            a = next;
        }
        // With the tail gone, the code below makes the predecessor the last actor, or empties the
        // list when there is none.
        m_nextActor = nullptr;
    }
    if (m_nextActor)
        m_nextActor->m_prevActor = m_prevActor;
    if (m_prevActor)
        m_prevActor->m_nextActor = m_nextActor;
    else
        m_engine->m_actors = m_nextActor;
    m_nextActor = m_prevActor = nullptr;
    m_engine = nullptr;
}

bool NfActor::GetChaseCamera(float*, EkCoord3d*) { return false; }

bool NfActor::SetChaseCamera(float, const EkCoord3d&) { return false; }
