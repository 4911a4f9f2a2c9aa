/*
 * Creates, finds and destroys the parts of a mission's scripts. Objects and declarations are
 * linked into their lists here, while a process is handed the address of its list head.
 * Declarations are also entered in a table, so that compiled code can name them by number instead
 * of by pointer. The flush loops delete the head until the list is empty, which relies on each
 * destructor unlinking its element.
 */
#include "voengine/mission/VoDatabase.h"

#include "ek/scene/EkList.h"
#include "voengine/mission/VoEventType.h"
#include "voengine/mission/VoFunctionCall.h"
#include "voengine/mission/VoObject.h"
#include "voengine/mission/VoProcess.h"
#include "voengine/mission/VocCompiler.h"

#include <cstring>
#include <new>

namespace {
// Neither name may be null, as the first characters are read at once; comparing them first spares
// most calls of strcmp.
bool SameName(const char* a, const char* b)
{
    return a[0] == b[0] && strcmp(a, b) == 0;
}
} // namespace

VoDatabase::VoDatabase(KpPackage* packages)
    : m_packages(packages), m_processes(nullptr), m_objects(nullptr), m_eventTypes(nullptr), m_functionTypes(nullptr),
      m_predefHandler(nullptr)
{
    // The compiler is given this database, so it is built only after the list heads are set. As
    // its member is declared first, the initialiser list would build it before them.
    m_compiler.reset(new VocCompiler(this, packages));
}

VoDatabase::~VoDatabase()
{
    // The flush comes first so that the compiler still exists while the scripts are destroyed.
    FlushAll();
    m_compiler.reset();
}

void VoDatabase::FlushProcesses()
{
    while (m_processes)
        delete m_processes; // unlinks itself
}

// Processes go first: their threads use the code and cells of the objects
// and the declarations of their events.
void VoDatabase::FlushAll()
{
    FlushProcesses();
    while (m_eventTypes)
        delete m_eventTypes;
    while (m_functionTypes)
        delete m_functionTypes;
    while (m_objects)
        delete m_objects;
    // Numbering starts again at 1 after this, so a handle from before the flush must not be used
    // any more.
    m_declarations.clear();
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
    return new (std::nothrow) VoProcess(name, object, handler, &m_processes);
}

VoObject* VoDatabase::NewObject(const char* name)
{
    VoObject* object = new (std::nothrow) VoObject(name);
    if (!object)
        return nullptr;
    // The object is told which head it hangs on before it is linked; the loop in FlushAll needs
    // that head to move on when the object is deleted.
    object->m_list = &m_objects;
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
    // Taken after the push, so the first declaration gets handle 1 and 0 stays free for "none".
    // The third gets 3 and sits at index 2. Event types and functions share this numbering.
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

// The slot is emptied rather than erased, because erasing would shift every later declaration away
// from its handle.
void VoDatabase::ForgetDeclaration(uint32_t handle)
{
    if (handle >= 1 && handle <= m_declarations.size())
        m_declarations[handle - 1] = nullptr;
}

VoEventType* VoDatabase::GetDeclaration(uint32_t handle) const
{
    if (handle < 1 || handle > m_declarations.size())
        return nullptr;
    return m_declarations[handle - 1];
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

// Functions have a list of their own, so a function and an event may bear the same name without
// hiding each other.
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
