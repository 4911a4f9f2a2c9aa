/*
 * Builds, runs and tears down one execution of an event. The constructor puts locals and stack
 * into one block and marks the thread runnable only if it got what it needs; the destructor gives
 * back strings, handle and cells and leaves the process's list. Run counts down the wait, then
 * lets Execute work with the process pinned and a budget that nested runs share. It may delete the
 * thread, so a caller must not touch the thread afterwards without knowing that it survived.
 */
#include "voengine/mission/VoThread.h"

#include "platform/sys/Log.h"
#include "voengine/mission/VoCell.h"
#include "voengine/mission/VoDatabase.h"
#include "voengine/mission/VoEventType.h"
#include "voengine/mission/VoObjectEvent.h"
#include "voengine/mission/VoProcess.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <new>

VoThread::VoThread(VoObjectEvent* event, const VoCell* args, VoProcess* process, VoCell* main,
                   VoFunctionCall* handler)
    : m_wait(0.0f), m_main(main), m_locals(nullptr), m_stack(nullptr), m_stackEnd(nullptr), m_ip(nullptr),
      m_sp(nullptr), m_handler(handler), m_event(event), m_process(process), m_next(nullptr), m_prev(nullptr),
      m_handle(0), m_runnable(false), m_running(false)
{
    if (!event || !process)
        return;
    m_handle = process->GetDatabase()->m_threadTable.Add(this);
    // Locals and stack in one block: a thread costs one allocation.
    const int cells = event->GetCellCount();
    const int stack = event->GetStackSize();
    // With 3 cells and a stack of 4 the block has 7 cells: locals start at 0, the stack at 3, and
    // m_stackEnd is 7.
    VoCell* block = cells + stack > 0 ? new (std::nothrow) VoCell[static_cast<size_t>(cells + stack)]() : nullptr;
    if (block) {
        // Zeroed: every variable starts as 0, 0.0 or the null string,
        // coord3d ones too.
        if (cells > 0)
            m_locals = block;
        if (stack > 0) {
            m_stack = block + cells;
            m_stackEnd = m_stack + stack;
        }
    }
    const VoEventType* declaration = event->GetDeclaration();
    if (args && m_locals && declaration) {
        const int count = std::min(declaration->GetArgumentCells(), cells);
        // A plain copy of the cells: the string references in them pass to this thread, whose
        // destructor releases them.
        std::copy(args, args + count, m_locals);
    }
    m_sp = m_stack;
    m_ip = event->GetCode();
    // Code needs a stack even if it has no locals; an event without code may do without one.
    m_runnable = m_handle && (block || cells + stack == 0) && (m_stack || !m_ip);
}

VoThread::~VoThread()
{
    assert(!m_running);
    if (m_event && m_process) {
        const VoStringTable& strings = m_process->GetDatabase()->GetStrings();
        if (const VoEventType* declaration = m_event->GetDeclaration())
            declaration->ReleaseArguments(m_locals, strings);
        m_event->ReleaseStrings(m_locals, strings);
        m_process->GetDatabase()->m_threadTable.Remove(m_handle);
    }
    // The stack shares the locals' block, or is the block without locals.
    delete[] (m_locals ? m_locals : m_stack);
    if (m_process) {
        // A thread that was never appended has no neighbours and is neither first nor last, so the
        // list stays as it is.
        if (m_prev)
            m_prev->m_next = m_next;
        else if (m_process->m_firstThread == this)
            m_process->m_firstThread = m_next;
        if (m_next)
            m_next->m_prev = m_prev;
        else if (m_process->m_lastThread == this)
            m_process->m_lastThread = m_prev;
    }
}

void VoThread::Run(float seconds)
{
    // A wait of 0.5 with 0.2 passed leaves 0.3; a wait of 0.1 with 0.25 passed runs now, and the
    // surplus is not carried over.
    if (m_wait > seconds) {
        m_wait -= seconds;
        return;
    }
    m_wait = 0.0f;
    if (!m_ip || m_running || !m_runnable)
        return;
    VoProcess* process = m_process;
    VoDatabase& database = *process->GetDatabase();
    if (database.m_runDepth >= VoDatabase::kMaxRunDepth)
        return;
    // Only the outermost run refills the budget; nested runs draw on what is left of it.
    if (database.m_runDepth == 0)
        database.m_budgetLeft = database.m_budget > 0 ? database.m_budget : INT64_MAX;
    ++database.m_runDepth;
    process->Pin();
    m_running = true;
    const Exit exit = Execute(database);
    m_running = false;
    --database.m_runDepth;
    if (exit == Exit::OverBudget)
        ReportError(this, "stopped after more than %lld instructions without a wait",
                    static_cast<long long>(database.m_budget));
    // The thread goes before the unpin, which may delete the process and the threads it still has.
    // From here on only the local process pointer is usable.
    if (exit == Exit::End || exit == Exit::OverBudget)
        delete this;
    process->Unpin();
}

namespace {
void Report(const VoProcess* process, const VoObjectEvent* event, const char* format, va_list args)
{
    char message[512];
    vsnprintf(message, sizeof(message), format, args);
    const VoEventType* declaration = event ? event->GetDeclaration() : nullptr;
    pl::Log("Script error in event %s of process '%s': %s", declaration ? declaration->GetName() : "?",
            process ? process->GetName() : "?", message);
}
} // namespace

void VoThread::ReportError(const VoThread* thread, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Report(thread ? thread->m_process : nullptr, thread ? thread->m_event : nullptr, format, args);
    va_end(args);
}

void VoThread::ReportError(const VoProcess* process, const VoObjectEvent* event, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Report(process, event, format, args);
    va_end(args);
}
