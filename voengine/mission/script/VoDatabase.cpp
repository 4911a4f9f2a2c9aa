#include "voengine/mission/script/VoDatabase.h"

#include "ek/scene/util/EkList.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoFunctionCall.h"
#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoProcess.h"
#include "voengine/mission/script/VocCompiler.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

namespace {
bool SameName(const char* a, const char* b)
{
    return a[0] == b[0] && strcmp(a, b) == 0;
}
} // namespace

VoDatabase::VoDatabase(KpPackage* packages)
    : m_packages(packages), m_processes(nullptr), m_objects(nullptr), m_eventTypes(nullptr), m_functionTypes(nullptr),
      m_predefHandler(nullptr), m_budget(kDefaultInstructionBudget), m_budgetLeft(0), m_runDepth(0), m_pass(0),
      m_layoutGeneration(0)
{
    m_compiler.reset(new VocCompiler(this, packages));
}

VoDatabase::~VoDatabase()
{
    // Nothing may run while its database goes: the running threads' code,
    // cells and handles all live here.
    assert(m_runDepth == 0);
    FlushAll();
    m_compiler.reset();
}

void VoDatabase::FlushProcesses()
{
    // A process in use further up the call chain only leaves the list here
    // and is destroyed when that use ends.
    while (m_processes)
        m_processes->Destroy();
}

// Processes go first: their threads use the code and cells of the objects
// and the declarations of their events.
void VoDatabase::FlushAll()
{
    FlushProcesses();
    if (m_runDepth > 0) {
        // Called from a built-in while a script runs: its code and cells
        // must outlive the run, so only the processes go.
        pl::Log("VoDatabase: scripts are running; their objects are kept");
        return;
    }
    while (m_eventTypes)
        delete m_eventTypes;
    while (m_functionTypes)
        delete m_functionTypes;
    while (m_objects)
        delete m_objects;
    m_declarations.clear();
}

const char* VoDatabase::Compile(const char* text, const char* name)
{
    return m_compiler->Compile(text, name);
}

bool VoDatabase::IsError() const
{
    return m_compiler->IsError();
}

void VoDatabase::AddIncludePath(const char* path)
{
    m_compiler->AddIncludePath(path);
}

VoProcess* VoDatabase::NewProcess(const char* name, VoObject* object, VoFunctionCall* handler)
{
    if (!object)
        return nullptr;
    VoProcess* process = new (std::nothrow) VoProcess(name, object, handler, this);
    if (process && !process->GetHandle()) {
        process->Destroy();
        return nullptr;
    }
    return process;
}

void VoDatabase::RefreshAll(float seconds)
{
    // Every process is marked with the pass that refreshed it (a new one
    // with the pass it was made in), so when a refresh destroys processes
    // the walk can start again from the head without refreshing any twice.
    const uint32_t pass = ++m_pass;
    VoProcess* p = m_processes;
    while (p) {
        if (p->m_pass == pass) {
            p = p->m_next;
            continue;
        }
        p->m_pass = pass;
        p->Pin();
        p->Refresh(seconds);
        VoProcess* next = p->IsDoomed() ? m_processes : p->m_next;
        p->Unpin();
        p = next;
    }
}

VoObject* VoDatabase::NewObject(const char* name)
{
    VoObject* object = new (std::nothrow) VoObject(name);
    if (!object)
        return nullptr;
    object->m_list = &m_objects;
    object->m_database = this;
    EkListPushFront(m_objects, object, &VoObject::m_next, &VoObject::m_prev);
    return object;
}

VoEventType* VoDatabase::NewDeclaration(VoEventType** list, const char* name, int id, VoFunctionCall* handler)
{
    VoEventType* declaration = new (std::nothrow) VoEventType(name, id, handler);
    if (!declaration)
        return nullptr;
    declaration->m_list = list;
    EkListPushFront(*list, declaration, &VoEventType::m_next, &VoEventType::m_prev);
    m_declarations.push_back(declaration);
    declaration->m_database = this;
    declaration->m_handle = static_cast<uint32_t>(m_declarations.size());
    return declaration;
}

VoEventType* VoDatabase::NewEventType(const char* name)
{
    return NewDeclaration(&m_eventTypes, name, 0, nullptr);
}

VoEventType* VoDatabase::NewFunctionType(const char* name, int id, VoFunctionCall* handler)
{
    return NewDeclaration(&m_functionTypes, name, id, handler);
}

void VoDatabase::ForgetDeclaration(uint32_t handle)
{
    if (handle >= 1 && handle <= m_declarations.size()) {
        m_declarations[handle - 1] = nullptr;
        // Calls remember their events by the declaration's handle.
        ++m_layoutGeneration;
    }
}


VoProcess* VoDatabase::GetProcessByName(const char* name) const
{
    if (!name)
        return m_processes;
    for (VoProcess* p = m_processes; p; p = p->GetNext())
        if (SameName(p->GetName(), name))
            return p;
    return nullptr;
}

VoObject* VoDatabase::GetObjectByName(const char* name) const
{
    if (!name)
        return m_objects;
    for (VoObject* o = m_objects; o; o = o->GetNext())
        if (SameName(o->GetName(), name))
            return o;
    return nullptr;
}

VoEventType* VoDatabase::GetEventTypeByName(const char* name) const
{
    if (!name)
        return m_eventTypes;
    for (VoEventType* e = m_eventTypes; e; e = e->GetNext())
        if (SameName(e->GetName(), name))
            return e;
    return nullptr;
}

VoEventType* VoDatabase::GetFunctionTypeByName(const char* name) const
{
    if (!name)
        return m_functionTypes;
    for (VoEventType* f = m_functionTypes; f; f = f->GetNext())
        if (SameName(f->GetName(), name))
            return f;
    return nullptr;
}

const char* VoDatabase::GetPredef(const char* name) const
{
    return m_predefHandler && name ? m_predefHandler->GetPredef(name) : nullptr;
}

void VoDatabase::StartBudget()
{
    m_budgetSpent = 0;
    m_timeBudgetSpent = false;
    m_budgetSlice = m_budget > 0 ? std::min(m_budget, kBudgetSlice) : kBudgetSlice;
    m_budgetLeft = m_budgetSlice;
    m_budgetDeadline =
        m_timeBudgetMs > 0 ? pl::PerfCounter() + m_timeBudgetMs * (pl::PerfFrequency() / 1000) : INT64_MAX;
}

bool VoDatabase::RenewBudget()
{
    assert(m_budgetLeft < 0);
    m_budgetSpent += m_budgetSlice - m_budgetLeft;
    if (m_budget > 0 && m_budgetSpent > m_budget)
        return false;
    if (pl::PerfCounter() > m_budgetDeadline) {
        m_timeBudgetSpent = true;
        return false;
    }
    m_budgetSlice = m_budget > 0 ? std::min(m_budget - m_budgetSpent, kBudgetSlice) : kBudgetSlice;
    m_budgetLeft = m_budgetSlice;
    return true;
}
