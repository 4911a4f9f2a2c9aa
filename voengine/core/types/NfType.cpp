/*
 * Keeps a type in its database's list, gets it a network id and makes its instances. The maker
 * sets name, path and module, then ObtainID must yield an id of 1 or more before public or private
 * instances can be made. All three ways of making one share an order: construct, give the uid,
 * then Initialize and SetThirdPerson. Public creation also announces type id and uid, the uid
 * being what CreateSlaveInstance needs to make the matching copy.
 */
#include "voengine/core/types/NfType.h"

#include "platform/sys/Clock.h"
#include "platform/sys/Module.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/event/NfEventTypeInstance.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/types/NfTypeHost.h"
#include "voengine/core/types/NfTypeSession.h"
#include "voengine/core/console/NfText.h"
#include "voengine/core/types/NfTypeInstance.h"

#include <cassert>

NfType::NfType(NfDatabase* database)
    : m_dependencies(database ? database->GetHost() : nullptr), m_database(database), m_config("game.ini", false)
{
    assert(database && "a type lives in a database");
    m_next = database->m_types;
    if (m_next)
        m_next->m_prev = this;
    database->m_types = this;
}

NfType::~NfType()
{
    if (m_next)
        m_next->m_prev = m_prev;
    // Only the head has no predecessor, so the database's pointer moves on just in that case.
    if (m_prev)
        m_prev->m_next = m_next;
    else if (m_database->m_types == this)
        m_database->m_types = m_next;
    delete[] m_modulePath;
    delete[] m_name;
}

NfActorType* NfType::IsActorType() { return nullptr; }
NfProjectileType* NfType::IsProjectileType() { return nullptr; }

NfTypeInstance* NfType::CreateInstance(NfUIDHeap* heap, NfMain* main, unsigned)
{
    return CreateInstance(heap, main);
}

NfMain* NfType::GetMain() const { return m_database ? m_database->GetMain() : nullptr; }

NfTypeHost* NfType::GetHost() const { return m_database ? m_database->GetHost() : nullptr; }

void NfType::SetName(const char* name)
{
    // Copied before the old text is freed, so a caller may pass the type's own GetName().
    char* copy = nftext::CopyText(name);
    delete[] m_name;
    m_name = copy;
}

void NfType::SetModulePath(const char* path)
{
    char* copy = nftext::CopyText(path);
    delete[] m_modulePath;
    m_modulePath = copy;
}

void NfType::Release()
{
    // Both values are read now because they are out of reach once the object is deleted.
    const bool last = IsLastTypeOfModule();
    void* module = m_module;
    delete this;
    // Closed only after the delete: a plug-in type's destructor is code inside that module and
    // must still be mapped while it runs.
    if (last && module)
        pl::ModuleClose(module);
}

bool NfType::ObtainID()
{
    NfTypeHost* host = GetHost();
    NfTypeSession* server = host ? host->GetSession() : nullptr;
    // Without a session, or as host, this peer numbers types itself; each call uses up another id.
    if (!server || server->IsLocal()) {
        m_typeId = m_database->m_nextTypeId++;
        return true;
    }
    NfEventString ask(TARGET_DATABASE, EVENT_TYPE_REQID);
    ask.SetString(GetName());
    ask.SendToServerOnly(server->AsServer(), true);
    host->Write("Requesting UID for %s, ", GetName());
    const int64_t start = pl::PerfCounter();
    const int64_t limit = 5 * pl::PerfFrequency();
    // The request leaves with the flush; a game that ends meanwhile has
    // nobody left to answer.
    while (m_typeId == kNoID && server->IsConnected() && pl::PerfCounter() - start <= limit) {
        server->Flush();
        server->PollRemote();
        // Checked again so that no time is spent idling once the answer is in.
        if (m_typeId == kNoID)
            server->Idle();
    }
    // Counts as an answer, so the result is true, but the id of -1 makes the public and private
    // creators return null.
    if (m_typeId == kUnknownID) {
        host->Write("Unknown.\n");
        return true;
    }
    if (m_typeId == kNoID) {
        host->Write("Failed.\n");
        return false;
    }
    host->Write("OK.\n");
    return true;
}

NfTypeInstance* NfType::CreatePublicInstance(NfUIDHeap* heap)
{
    // Turns away both kNoID and kUnknownID.
    if (m_typeId < 1)
        return nullptr;
    NfTypeHost* host = GetHost();
    NfTypeSession* server = host ? host->GetSession() : nullptr;
    if (!heap) {
        NfMissionHost* mission = host ? host->GetMissionHost() : nullptr;
        // A host without a mission also falls through to the local heap, with the warning.
        if (server && server->IsLocal() && mission) {
            heap = mission->GetHeap();
        } else {
            if (host)
                host->Write("**Warning** CreatePublicInstance: %s (Heap forced to LocalPlayer)\n", GetName());
            heap = server ? server->GetLocalHeap() : nullptr;
            if (!heap)
                return nullptr;
        }
    }
    NfTypeInstance* instance = CreateInstance(heap, host ? host->GetRoot() : nullptr);
    if (!instance)
        return nullptr;
    instance->ObtainUID();
    if (!instance->GetUID()) {
        // The heap has no id left to give: an instance without one could
        // never be named by an event.
        delete instance;
        return nullptr;
    }
    // Sent before Initialize, so whatever the instance sends from there on follows its creation
    // event. The uid has to exist by now because the event carries it.
    NfEventTypeInstance announce(TARGET_SERVER, EVENT_CREATETYPEINSTANCE);
    announce.SetTypeID(m_typeId);
    announce.SetUID(instance->GetUID());
    NfServer* delivery = server ? server->AsServer() : nullptr;
    announce.Broadcast(delivery, true);
    announce.SendToServerOnly(delivery, true);
    instance->LinkPublic();
    instance->Initialize();
    instance->SetThirdPerson();
    return instance;
}

NfTypeInstance* NfType::CreatePrivateInstance(NfUIDHeap* heap)
{
    if (m_typeId < 1)
        return nullptr;
    NfTypeHost* host = GetHost();
    if (!heap) {
        NfTypeSession* server = host ? host->GetSession() : nullptr;
        heap = server ? server->GetLocalHeap() : nullptr;
        if (!heap)
            return nullptr;
    }
    // Same steps as for a public instance, but without the announcement and LinkPublic, so peers
    // are not told of it.
    NfTypeInstance* instance = CreateInstance(heap, host ? host->GetRoot() : nullptr);
    if (!instance)
        return nullptr;
    instance->ObtainUID();
    if (!instance->GetUID()) {
        delete instance;
        return nullptr;
    }
    instance->Initialize();
    instance->SetThirdPerson();
    return instance;
}

NfTypeInstance* NfType::CreateSlaveInstance(unsigned uid)
{
    NfTypeHost* host = GetHost();
    NfTypeSession* server = host ? host->GetSession() : nullptr;
    if (!host || !server)
        return nullptr;
    // A uid names one instance only, so one already in use is refused before anything is made.
    if (server->GetUID(uid)) {
        host->Write("*ERROR* NfType::CreateSlaveInstance: Duplicate Instance - uid: %08x!\n", uid);
        return nullptr;
    }
    // The top byte of a uid is the id of its heap: 0x03000012 belongs to heap 3.
    NfUIDHeap* heap = server->GetUIDHeapByID(int(uid >> 24));
    if (!heap) {
        host->Write("*ERROR* NfType::CreateSlaveInstance: Can't find heap - uid: %08x!\n", uid);
        return nullptr;
    }
    NfTypeInstance* instance = CreateInstance(heap, host->GetRoot(), uid);
    if (!instance) {
        host->Write("*ERROR* NfType::CreateSlaveInstance: CreateInstance failed - uid: %08x, type: %s\n", uid,
                    GetName());
        return nullptr;
    }
    // Needed because the base CreateInstance drops the uid it is given. A mismatch afterwards is
    // only reported, and the instance is still returned.
    instance->ForceUID(uid);
    if (instance->GetUID() != uid)
        host->Write("*ERROR* NfType::CreateSlaveInstance: UID mismatch - requested: %08x, assigned: %08x\n", uid,
                    instance->GetUID());
    instance->Initialize();
    instance->SetThirdPerson();
    return instance;
}
