#include "voengine/core/types/NfTypeInstance.h"

#include "voengine/core/root/NfEngine.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfServer.h"

namespace {
NfTimeHeap* GameTime(NfMain* main)
{
    NfEngine* engine = main ? main->GetEngine() : nullptr;
    return engine ? engine->GetTimeHeap() : nullptr;
}
} // namespace

NfTypeInstance::NfTypeInstance(NfUIDHeap* heap, NfMain* main, NfType* type, unsigned uid)
    : NfUID(heap, uid), NfTimeDependant(GameTime(main)), m_main(main), m_type(type)
{
}

NfTypeInstance::NfTypeInstance(NfUIDHeap* heap, NfMain* main, NfType* type)
    : NfTypeInstance(heap, main, type, 0)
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
        NfServer* server = m_main ? m_main->GetServer() : nullptr;
        NfPlayer* asking = server ? server->GetPlayerByID(int(event->GetSender() >> 24)) : nullptr;
        if (asking)
            time.SendToClient(server, asking, true);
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
    if (GetUID())
        m_name.Format("$%08x", GetUID());
}

void NfTypeInstance::LinkPublic()
{
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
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
    NfEngine* engine = m_publicEngine;
    if (!engine)
        return;
    if (withFollowers) {
        for (NfTypeInstance* f = m_nextPublic; f;) {
            NfTypeInstance* next = f->m_nextPublic;
            f->m_nextPublic = f->m_prevPublic = nullptr;
            f->m_publicEngine = nullptr;
            f = next;
        }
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
    if (m_serial != 0 && serial != 0 && m_serial >= serial)
        return false;
    m_serial = serial;
    return true;
}

unsigned NfTypeInstance::ObtainSerial()
{
    m_serial = m_serial == 0xFFFFFFFFu ? 1u : m_serial + 1;
    return m_serial;
}

bool NfTypeInstance::IsServer() const
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    return server && server->IsLocal();
}
