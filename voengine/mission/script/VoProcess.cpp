/*
 * Creates a script process, starts its events as threads, runs them pass by pass and tears
 * everything down. Construction links the process into the database and gives it a handle; Refresh
 * then walks the threads. The busy count decides how it ends: Destroy deletes an idle process, but
 * only marks and unlinks one in use, leaving the deletion to the last Unpin.
 */
#include "voengine/mission/script/VoProcess.h"

#include "ek/scene/util/EkList.h"
#include "voengine/mission/script/VoMachine.h"

VoProcess::VoProcess(const char* name, VoObject* object, VoFunctionCall* handler, VoDatabase* database)
    : m_name(name ? name : ""), m_main(object ? object->AllocCells() : nullptr), m_alive(true), m_object(object),
      m_handler(handler), m_firstThread(nullptr), m_lastThread(nullptr), m_database(database), m_next(nullptr),
      m_prev(nullptr), m_handle(0), m_busy(0), m_doomed(false), m_linked(false), m_pass(database->m_pass)
{
    EkListPushFront(database->m_processes, this, &VoProcess::m_next, &VoProcess::m_prev);
    m_linked = true;
    m_handle = database->m_processTable.Add(this);
    // A process without its cells or its handle is useless to scripts; the
    // database destroys it again.
    if (!object || (object->GetCellCount() > 0 && !m_main) || !m_handle) {
        m_handle = 0;
        return;
    }
    // Started with runNow false and no arguments.
    for (VoObjectEvent* e = object->GetFirstEvent(); e; e = e->GetNext())
        if (e->IsAutoexec())
            VoMachine::Start(this, e, 0, nullptr, false);
}

VoProcess::~VoProcess()
{
    assert(m_busy == 0);
    while (m_firstThread)
        m_firstThread->Destroy(); // unlinks itself
    // Gives back the strings held in the main cells, so the database's string table must still
    // exist here.
    if (m_object)
        m_object->FreeCells(m_main, m_database->m_strings);
    // A process destroyed while busy has left the list already; removing it twice would corrupt
    // the links.
    if (m_linked)
        EkListRemove(m_database->m_processes, this, &VoProcess::m_next, &VoProcess::m_prev);
    m_database->m_processTable.Remove(m_handle);
}

void VoProcess::Destroy()
{
    if (m_busy == 0) {
        delete this;
        return;
    }
    m_alive = false;
    // Destroy can be called again while the process is pinned; only the first call unlinks it.
    if (!m_doomed) {
        m_doomed = true;
        EkListRemove(m_database->m_processes, this, &VoProcess::m_next, &VoProcess::m_prev);
        m_linked = false;
    }
}

void VoProcess::Unpin()
{
    VoMachine::Unpin(this);
}

void VoProcess::AppendThread(VoThread* thread)
{
    if (thread)
        VoMachine::Append(this, thread);
}

bool VoProcess::StartEvent(const char* name, const VoCell* args, bool runNow)
{
    if (m_doomed || !m_object)
        return false;
    int offset = 0;
    VoObjectEvent* event = m_object->FindEvent(name, &offset);
    if (!event || event->IsAutoexec())
        return false;
    // Only immediate runs nest inside one another, so a start that merely queues its thread is not
    // limited.
    if (runNow && m_database->m_runDepth >= VoDatabase::kMaxRunDepth) {
        VoThread::ReportError(this, event, "event calls nested too deep");
        return false;
    }
    return VoMachine::Start(this, event, offset, args, runNow);
}

void VoProcess::Refresh(float seconds)
{
    if (m_doomed)
        return;
    // While pinned, a Destroy from within a thread cannot free the process or the threads being
    // walked.
    Pin();
    VoThread* thread = m_firstThread;
    while (thread) {
        // Read first: the run may end the thread. The next one cannot go
        // meanwhile, because only a thread's own run or the process's
        // destruction (deferred while pinned) ends a thread.
        VoThread* next = thread->m_next;
        thread->Run(seconds);
        if (!m_alive || m_doomed) {
            // Still pinned, so this only dooms the process and the loop can leave normally.
            Destroy();
            break;
        }
        thread = next;
    }
    // May delete this object, so no member may be touched afterwards.
    Unpin();
}
