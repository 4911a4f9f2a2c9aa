#include "voengine/mission/VoProcess.h"

#include "ek/scene/EkList.h"
#include "voengine/mission/VoCell.h"
#include "voengine/mission/VoDatabase.h"
#include "voengine/mission/VoEventType.h"
#include "voengine/mission/VoObject.h"
#include "voengine/mission/VoObjectEvent.h"
#include "voengine/mission/VoThread.h"

#include <cassert>
#include <new>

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
    for (VoObjectEvent* e = object->GetFirstEvent(); e; e = e->GetNext())
        if (e->IsAutoexec())
            Start(e, 0, nullptr, false);
}

VoProcess::~VoProcess()
{
    assert(m_busy == 0);
    while (m_firstThread)
        delete m_firstThread; // unlinks itself
    if (m_object)
        m_object->FreeCells(m_main, m_database->m_strings);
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
    if (!m_doomed) {
        m_doomed = true;
        EkListRemove(m_database->m_processes, this, &VoProcess::m_next, &VoProcess::m_prev);
        m_linked = false;
    }
}

void VoProcess::Unpin()
{
    assert(m_busy > 0);
    if (--m_busy == 0 && m_doomed)
        delete this;
}

void VoProcess::AppendThread(VoThread* thread)
{
    if (!thread)
        return;
    thread->m_process = this;
    thread->m_next = nullptr;
    thread->m_prev = m_lastThread;
    if (m_lastThread)
        m_lastThread->m_next = thread;
    else
        m_firstThread = thread;
    m_lastThread = thread;
}

bool VoProcess::Start(VoObjectEvent* event, int offset, const VoCell* args, bool runNow)
{
    VoThread* thread = new (std::nothrow) VoThread(event, args, this, m_main ? m_main + offset : nullptr, m_handler);
    if (!thread)
        return false;
    const bool took = args && thread->GetLocals();
    if (!thread->IsRunnable()) {
        // Its cells, stack or handle could not be had: such a thread never
        // runs (the machine would write past what it has).
        delete thread;
        return took;
    }
    AppendThread(thread);
    if (runNow) {
        // Pinned, so a process the run killed goes only with the last pin:
        // here, or when the run that called this one returns.
        Pin();
        thread->Run(0.0f);
        if (!m_alive)
            Destroy();
        Unpin();
    }
    return true;
}

bool VoProcess::StartEvent(const char* name, const VoCell* args, bool runNow)
{
    if (m_doomed || !m_object)
        return false;
    int offset = 0;
    VoObjectEvent* event = m_object->FindEvent(name, &offset);
    if (!event || event->IsAutoexec())
        return false;
    if (runNow && m_database->m_runDepth >= VoDatabase::kMaxRunDepth) {
        VoThread::ReportError(this, event, "event calls nested too deep");
        return false;
    }
    return Start(event, offset, args, runNow);
}

VoProcess::CallResult VoProcess::CallEvent(const VoEventType* declaration, VoCell* args, const VoThread* caller)
{
    const VoStringTable& strings = m_database->m_strings;
    int offset = 0;
    VoObjectEvent* event = m_doomed ? nullptr : m_object->ResolveEvent(declaration, &offset);
    if (!event || event->IsAutoexec()) {
        declaration->ReleaseArguments(args, strings);
        return CallResult::Dropped;
    }
    // The name can reach an event of an inheriting object whose arguments
    // differ from the ones the caller was compiled for; its cells would then
    // not match what lies on the stack.
    if (event->GetDeclaration() != declaration && !event->GetDeclaration()->HasSameArguments(*declaration)) {
        VoThread::ReportError(caller, "event %s takes other arguments here", declaration->GetName());
        declaration->ReleaseArguments(args, strings);
        return CallResult::Dropped;
    }
    if (m_database->m_runDepth >= VoDatabase::kMaxRunDepth) {
        VoThread::ReportError(caller, "event calls nested too deep at %s", declaration->GetName());
        declaration->ReleaseArguments(args, strings);
        return CallResult::Dropped;
    }
    // The called event's straight run is charged up front, so calls nested
    // in calls cannot multiply work past the budget.
    m_database->m_budgetLeft -= event->GetCodeSize() + 1;
    if (m_database->m_budgetLeft < 0) {
        declaration->ReleaseArguments(args, strings);
        return CallResult::OverBudget;
    }
    if (!Start(event, offset, args, true)) {
        declaration->ReleaseArguments(args, strings);
        return CallResult::Dropped;
    }
    return CallResult::Started;
}

void VoProcess::Refresh(float seconds)
{
    if (m_doomed)
        return;
    Pin();
    VoThread* thread = m_firstThread;
    while (thread) {
        // Read first: the run may end the thread. The next one cannot go
        // meanwhile, because only a thread's own run or the process's
        // destruction (deferred while pinned) ends a thread.
        VoThread* next = thread->m_next;
        thread->Run(seconds);
        if (!m_alive || m_doomed) {
            Destroy();
            break;
        }
        thread = next;
    }
    Unpin();
}
