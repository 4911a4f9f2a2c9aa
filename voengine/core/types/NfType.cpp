#include "voengine/core/types/NfType.h"

#include "platform/sys/Clock.h"
#include "platform/sys/Module.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/event/NfEventTypeInstance.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/root/NfMissionHost.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/console/NfText.h"
#include "voengine/core/types/NfTypeInstance.h"

#include <cassert>

namespace {
NfMain* MainOf(NfDatabase* database) { return database ? database->GetMain() : nullptr; }
} // namespace

NfType::NfType(NfDatabase* database)
    : m_dependencies(MainOf(database)), m_database(database), m_config("game.ini", false)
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

NfMain* NfType::GetMain() const { return MainOf(m_database); }

void NfType::SetName(const char* name)
{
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
    const bool last = IsLastTypeOfModule();
    void* module = m_module;
    delete this;
    if (last && module)
        pl::ModuleClose(module);
}

bool NfType::ObtainID()
{
    NfMain* main = GetMain();
    NfServer* server = main ? main->GetServer() : nullptr;
    if (!server || server->IsLocal()) {
        m_typeId = m_database->m_nextTypeId++;
        return true;
    }
    NfEventString ask(TARGET_DATABASE, EVENT_TYPE_REQID);
    ask.SetString(GetName());
    ask.SendToServerOnly(server, true);
    main->Write("Requesting UID for %s, ", GetName());
    const int64_t start = pl::PerfCounter();
    const int64_t limit = 5 * pl::PerfFrequency();
    // The request leaves with the flush; a game that ends meanwhile has
    // nobody left to answer.
    while (m_typeId == kNoID && server->IsConnected() && pl::PerfCounter() - start <= limit) {
        server->Flush();
        server->PollRemote();
        if (m_typeId == kNoID)
            server->Idle();
    }
    if (m_typeId == kUnknownID) {
        main->Write("Unknown.\n");
        return true;
    }
    if (m_typeId == kNoID) {
        main->Write("Failed.\n");
        return false;
    }
    main->Write("OK.\n");
    return true;
}

NfTypeInstance* NfType::CreatePublicInstance(NfUIDHeap* heap)
{
    if (m_typeId < 1)
        return nullptr;
    NfMain* main = GetMain();
    NfServer* server = main ? main->GetServer() : nullptr;
    if (!heap) {
        NfMissionHost* mission = main ? main->GetMissionHost() : nullptr;
        if (server && server->IsLocal() && mission) {
            heap = mission->GetHeap();
        } else {
            if (main)
                main->Write("**Warning** CreatePublicInstance: %s (Heap forced to LocalPlayer)\n", GetName());
            heap = server ? server->GetLocalPlayer() : nullptr;
            if (!heap)
                return nullptr;
        }
    }
    NfTypeInstance* instance = CreateInstance(heap, main);
    if (!instance)
        return nullptr;
    instance->ObtainUID();
    if (!instance->GetUID()) {
        // The heap has no id left to give: an instance without one could
        // never be named by an event.
        delete instance;
        return nullptr;
    }
    NfEventTypeInstance announce(TARGET_SERVER, EVENT_CREATETYPEINSTANCE);
    announce.SetTypeID(m_typeId);
    announce.SetUID(instance->GetUID());
    announce.Broadcast(server, true);
    announce.SendToServerOnly(server, true);
    instance->LinkPublic();
    instance->Initialize();
    instance->SetThirdPerson();
    return instance;
}

NfTypeInstance* NfType::CreatePrivateInstance(NfUIDHeap* heap)
{
    if (m_typeId < 1)
        return nullptr;
    NfMain* main = GetMain();
    if (!heap) {
        NfServer* server = main ? main->GetServer() : nullptr;
        heap = server ? server->GetLocalPlayer() : nullptr;
        if (!heap)
            return nullptr;
    }
    NfTypeInstance* instance = CreateInstance(heap, main);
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
    NfMain* main = GetMain();
    NfServer* server = main ? main->GetServer() : nullptr;
    if (!main || !server)
        return nullptr;
    if (server->GetUID(uid)) {
        main->Write("*ERROR* NfType::CreateSlaveInstance: Duplicate Instance - uid: %08x!\n", uid);
        return nullptr;
    }
    NfUIDHeap* heap = server->GetUIDHeapByID(int(uid >> 24));
    if (!heap) {
        main->Write("*ERROR* NfType::CreateSlaveInstance: Can't find heap - uid: %08x!\n", uid);
        return nullptr;
    }
    NfTypeInstance* instance = CreateInstance(heap, main, uid);
    if (!instance) {
        main->Write("*ERROR* NfType::CreateSlaveInstance: CreateInstance failed - uid: %08x, type: %s\n", uid,
                    GetName());
        return nullptr;
    }
    instance->ForceUID(uid);
    if (instance->GetUID() != uid)
        main->Write("*ERROR* NfType::CreateSlaveInstance: UID mismatch - requested: %08x, assigned: %08x\n", uid,
                    instance->GetUID());
    instance->Initialize();
    instance->SetThirdPerson();
    return instance;
}
