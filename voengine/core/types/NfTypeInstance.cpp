/*
 * Holds what instances of every type share: a place on the game clock, a name, a serial for state
 * records and membership of the world's public list. The time heap is looked up once, at
 * construction, while LinkPublic asks the host for its lists when called, so without an open world
 * an instance gets neither. The public list is threaded through the instances themselves, and the
 * destructor takes the instance out of it.
 */
#include "voengine/core/types/NfTypeInstance.h"

#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/types/NfTypeSession.h"
#include "voengine/core/types/NfInstanceLists.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfTypeHost.h"

namespace {
NfTimeHeap* GameTime(NfTypeHost* host)
{
    NfInstanceLists* lists = host ? host->GetInstanceLists() : nullptr;
    return lists ? lists->GetTimeHeap() : nullptr;
}
} // namespace

// GameTime gets the parameter and not m_host, since the bases are built before any member is set.
NfTypeInstance::NfTypeInstance(NfUIDHeap* heap, NfTypeHost* host, NfType* type, unsigned uid)
    : NfUID(heap, uid), NfTimeDependant(GameTime(host)), m_host(host), m_main(host ? host->GetRoot() : nullptr),
      m_type(type)
{
}

NfTypeInstance::NfTypeInstance(NfUIDHeap* heap, NfTypeHost* host, NfType* type)
    : NfTypeInstance(heap, host, type, 0)
{
}

NfTypeInstance::~NfTypeInstance() { UnlinkPublic(false); }

void NfTypeInstance::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    switch (event->GetType()) {
    case EVENT_INIT_REQ: {
        // A joining peer learns where this instance's clock stands.
        NfEventInt64 time(GetUID(), EVENT_TIME_SET);
        time.SetValue(GetLastRefresh());
        NfTypeSession* server = m_host ? m_host->GetSession() : nullptr;
        // The top byte of the sender's id is its player's id: 0x03000012 gives player 3. Without a
        // session or such a player the time is saved through m_main instead.
        NfPlayer* asking = server ? server->GetPlayerByID(int(event->GetSender() >> 24)) : nullptr;
        if (asking)
            time.SendToClient(server->AsServer(), asking, true);
        else
            time.Save(m_main);
        break;
    }
    case EVENT_TIME_SET:
        if (const NfEventInt64* time = event->As<NfEventInt64>())
            SetLastRefresh(time->GetValue());
        break;
    case EVENT_SETNAME:
        if (const NfEventString* name = event->As<NfEventString>())
            m_name = name->GetString();
        break;
    default:
        break;
    }
}

void NfTypeInstance::Initialize() {}
void NfTypeInstance::AddChildObject(EkSrtNode*) {}
void NfTypeInstance::Deactivate() { m_active = false; }
void NfTypeInstance::Activate() { m_active = true; }
NfActor* NfTypeInstance::IsActor() { return nullptr; }
NfProjectile* NfTypeInstance::IsProjectile() { return nullptr; }

void NfTypeInstance::ObtainUID()
{
    NfUID::ObtainUID();
    // When no id was given the old name stays. Id 0x0100002a makes the name "$0100002a".
    if (GetUID())
        m_name.Format("$%08x", GetUID());
}

void NfTypeInstance::LinkPublic()
{
    NfInstanceLists* engine = m_host ? m_host->GetInstanceLists() : nullptr;
    // An instance already linked keeps its place; linking it twice would break the chain.
    if (!engine || m_publicEngine)
        return;
    m_prevPublic = nullptr;
    m_nextPublic = engine->m_publicInstances;
    if (m_nextPublic)
        m_nextPublic->m_prevPublic = this;
    engine->m_publicInstances = this;
    m_publicEngine = engine;
}

bool NfTypeInstance::IsPublicLinked() const { return m_publicEngine != nullptr; }

void NfTypeInstance::UnlinkPublic(bool withFollowers)
{
    // The lists it was linked into, remembered from LinkPublic, and not whatever the host returns
    // now. They must still exist here, since their head may be rewritten below.
    NfInstanceLists* engine = m_publicEngine;
    if (!engine)
        return;
    // In a list A, B, C, D, a call on B with followers first clears the links of C and D, then
    // takes out B as usual, leaving A alone.
    if (withFollowers) {
        for (NfTypeInstance* f = m_nextPublic; f;) {
            NfTypeInstance* next = f->m_nextPublic;
            f->m_nextPublic = f->m_prevPublic = nullptr;
            f->m_publicEngine = nullptr;
            f = next;
        }
        // Otherwise the step below would write a back link into a follower that has just left the
        // list.
        m_nextPublic = nullptr;
    }
    if (m_nextPublic)
        m_nextPublic->m_prevPublic = m_prevPublic;
    if (m_prevPublic)
        m_prevPublic->m_nextPublic = m_nextPublic;
    else
        engine->m_publicInstances = m_nextPublic;
    m_nextPublic = m_prevPublic = nullptr;
    m_publicEngine = nullptr;
}

bool NfTypeInstance::CheckSerial(unsigned serial)
{
    // With 7 stored, 6 and 7 are refused while 8 and 0 are taken. Taking 0 also stores it, so the
    // next record passes whatever its serial.
    if (m_serial != 0 && serial != 0 && m_serial >= serial)
        return false;
    m_serial = serial;
    return true;
}

unsigned NfTypeInstance::ObtainSerial()
{
    // Wraps from 0xFFFFFFFF to 1, because CheckSerial lets 0 through unconditionally.
    m_serial = m_serial == 0xFFFFFFFFu ? 1u : m_serial + 1;
    return m_serial;
}

bool NfTypeInstance::IsServer() const
{
    NfTypeSession* server = m_host ? m_host->GetSession() : nullptr;
    return server && server->IsLocal();
}
