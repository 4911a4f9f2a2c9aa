#pragma once
// The script machine's own steps: making, running and ending threads,
// pinning processes, finding called events. Inline, so that the
// interpreter's event call compiles into one function; only the machine's
// sources include this header.
#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoObject.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VoProcess.h"
#include "voengine/mission/script/VoThread.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>
#include <new>

// An event called to run at once most often runs to its end without ever
// letting other code see it. Such a run takes place "in place": the
// thread lives on the native stack with its cells beside it, unlisted and
// without a handle, and costs no allocation. Whatever would let other code
// see the thread (a wait, a built-in or event call, a kill, a conversion by
// the handler) first turns it into an ordinary thread, appended to its
// process at that moment: since nothing else ran meanwhile, that is where
// the event call would have put it.
struct VoMachine {
    // Cells (locals and stack) an event may need to run in place.
    static constexpr int kInPlaceCells = 128;

    // Where a thread's cells start in its block.
    static constexpr size_t kCellsAt = (sizeof(VoThread) + alignof(VoCell) - 1) / alignof(VoCell) * alignof(VoCell);

    static VoThread* NewThread(VoObjectEvent* event, const VoCell* args, VoProcess* process, VoCell* main,
                               VoFunctionCall* handler)
    {
        const int cells = event ? event->GetCellCount() + event->GetStackSize() : 0;
        const size_t bytes = kCellsAt + size_t(cells > 0 ? cells : 0) * sizeof(VoCell);
        void* memory = event ? event->TakeThreadMemory(bytes) : nullptr;
        if (!memory)
            memory = ::operator new(bytes, std::nothrow);
        if (!memory)
            return nullptr;
        VoCell* block = reinterpret_cast<VoCell*>(static_cast<char*>(memory) + kCellsAt);
        return new (memory) VoThread(event, cells > 0 ? block : nullptr, bytes, args, process, main, handler);
    }

    static void FreeThread(VoThread* thread)
    {
        VoObjectEvent* event = thread->m_event;
        const size_t bytes = thread->m_bytes;
        thread->~VoThread();
        if (!event || !event->GiveThreadMemory(thread, bytes))
            ::operator delete(thread);
    }

    static void Append(VoProcess* process, VoThread* thread)
    {
        thread->m_process = process;
        thread->m_next = nullptr;
        thread->m_prev = process->m_lastThread;
        if (process->m_lastThread)
            process->m_lastThread->m_next = thread;
        else
            process->m_firstThread = thread;
        process->m_lastThread = thread;
    }

    static void Unpin(VoProcess* process)
    {
        assert(process->m_busy > 0);
        if (--process->m_busy == 0 && process->m_doomed)
            delete process;
    }

    // Runs a thread whose wait is over: the run's bookkeeping around
    // VoThread::Execute. The thread may be gone afterwards.
    static void RunThread(VoThread* thread, VoDatabase& database)
    {
        VoProcess* process = thread->m_process;
        if (database.m_runDepth == 0)
            database.StartBudget();
        ++database.m_runDepth;
        ++process->m_busy;
        thread->m_running = true;
        const VoThread::Exit exit = thread->Execute(database);
        thread->m_running = false;
        --database.m_runDepth;
        if (exit == VoThread::Exit::OverBudget)
            ReportOverBudget(thread, database);
        if (exit == VoThread::Exit::End || exit == VoThread::Exit::OverBudget)
            FreeThread(thread);
        Unpin(process);
    }

    // Runs a new thread of the event in place (see above), turning it into
    // an ordinary thread when it has to be one. The arguments are taken.
    static void RunInPlace(VoProcess* process, VoObjectEvent* event, int offset, const VoCell* args)
    {
        // The caller holds a pin on the process.
        VoDatabase& database = *process->m_database;
        alignas(VoThread) unsigned char storage[sizeof(VoThread)];
        VoCell cells[kInPlaceCells];
        VoThread* thread = new (storage)
            VoThread(event, cells, args, args ? event->GetDeclaration()->GetArgumentCells() : 0, process,
                     process->m_main ? process->m_main + offset : nullptr);
        if (database.m_runDepth == 0)
            database.StartBudget();
        ++database.m_runDepth;
        VoThread::Exit exit = thread->Execute(database);
        if (exit == VoThread::Exit::Promote) {
            VoThread* own = Promote(thread);
            thread->m_locals = nullptr; // moved to own, with their references
            if (own) {
                own->m_running = true;
                exit = own->Execute(database);
                own->m_running = false;
                if (exit == VoThread::Exit::OverBudget)
                    ReportOverBudget(own, database);
                if (exit == VoThread::Exit::End || exit == VoThread::Exit::OverBudget)
                    FreeThread(own);
            }
        } else if (exit == VoThread::Exit::OverBudget) {
            ReportOverBudget(thread, database);
        }
        --database.m_runDepth;
        // Unlisted and without a handle: only its strings to release.
        if (thread->m_locals)
            for (int cell : event->GetReleasedCells())
                database.m_strings.Release(thread->m_locals[cell].Handle());
    }

    // Whether a called event can run in place: its cells and stack fit.
    static bool RunsInPlace(const VoObjectEvent* event)
    {
        return event->GetCode() && event->GetStackSize() > 0 &&
               event->GetCellCount() + event->GetStackSize() <= kInPlaceCells;
    }

    // Names the script object as well as the event and process, so that a
    // level's author finds the loop.
    static void ReportOverBudget(const VoThread* thread, const VoDatabase& database)
    {
        const VoObject* object = thread->m_event ? thread->m_event->GetObject() : nullptr;
        const char* name = object ? object->GetName() : "?";
        if (database.m_timeBudgetSpent)
            VoThread::ReportError(thread, "stopped after more than %lld ms without a wait (object %s)",
                                  static_cast<long long>(database.m_timeBudgetMs), name);
        else
            VoThread::ReportError(thread, "stopped after more than %lld instructions without a wait (object %s)",
                                  static_cast<long long>(database.m_budget), name);
    }

    // The ordinary thread an in-place one becomes: its cells, stack and
    // position moved over (with the references they hold), appended to its
    // process. Null when memory runs out: the in-place thread's strings are
    // then released and it ends.
    static VoThread* Promote(VoThread* inPlace)
    {
        VoObjectEvent* event = inPlace->m_event;
        VoProcess* process = inPlace->m_process;
        VoThread* own = NewThread(event, nullptr, process, inPlace->m_main, inPlace->m_handler);
        if (!own || !own->m_runnable) {
            if (own)
                FreeThread(own);
            VoThread::ReportError(inPlace, "out of memory for a thread");
            return nullptr;
        }
        const int cells = event->GetCellCount();
        std::copy(inPlace->m_locals, inPlace->m_locals + cells, own->m_locals);
        std::copy(inPlace->m_stack, inPlace->m_sp, own->m_stack);
        own->m_sp = own->m_stack + (inPlace->m_sp - inPlace->m_stack);
        own->m_ip = inPlace->m_ip;
        own->m_wait = inPlace->m_wait;
        Append(process, own);
        return own;
    }

    // Starts the event (at the block offset) on the process as a new thread
    // with the argument cells; false when no thread was made and the
    // arguments stay the caller's.
    static bool Start(VoProcess* process, VoObjectEvent* event, int offset, const VoCell* args, bool runNow)
    {
        if (runNow && RunsInPlace(event)) {
            ++process->m_busy;
            RunInPlace(process, event, offset, args);
            if (!process->m_alive)
                process->Destroy();
            Unpin(process);
            return true;
        }
        VoThread* thread =
            NewThread(event, args, process, process->m_main ? process->m_main + offset : nullptr, process->m_handler);
        if (!thread)
            return false;
        const bool took = args && thread->m_locals;
        if (!thread->m_runnable) {
            // Its cells, stack or handle could not be had: such a thread
            // never runs (the machine would write past what it has).
            FreeThread(thread);
            return took;
        }
        Append(process, thread);
        if (runNow) {
            // Pinned, so a process the run killed goes only with the last
            // pin: here, or when the run that called this one returns.
            ++process->m_busy;
            if (thread->m_ip)
                RunThread(thread, *process->m_database);
            if (!process->m_alive)
                process->Destroy();
            Unpin(process);
        }
        return true;
    }

    enum class CallResult { Started, Dropped, OverBudget };
    // The event call of a running thread: the event that the declaration's
    // name reaches in the target process's object, run at once with the
    // argument cells. Arguments that no thread takes are released.
    static CallResult CallEvent(VoProcess* target, const VoEventType* declaration, VoCell* args,
                                const VoThread* caller)
    {
        VoDatabase& database = *caller->m_process->m_database;
        int offset = 0;
        VoObjectEvent* event = target && !target->m_doomed ? Resolve(target->m_object, declaration, &offset) : nullptr;
        CallResult result = CallResult::Dropped;
        if (!event || event->IsAutoexec()) {
            // Nothing to start.
        } else if (event->GetDeclaration() != declaration &&
                   !event->GetDeclaration()->HasSameArguments(*declaration)) {
            // The name reached an event of an inheriting object whose
            // arguments differ from the ones the caller was compiled for;
            // its cells would not match what lies on the stack.
            VoThread::ReportError(caller, "event %s takes other arguments here", declaration->GetName());
        } else if (database.m_runDepth >= VoDatabase::kMaxRunDepth) {
            VoThread::ReportError(caller, "event calls nested too deep at %s", declaration->GetName());
        } else {
            // The called event's straight run is charged up front, so calls
            // nested in calls cannot multiply work past the budget.
            database.m_budgetLeft -= event->GetCodeSize() + 1;
            if (database.m_budgetLeft < 0 && !database.RenewBudget())
                result = CallResult::OverBudget;
            else if (Start(target, event, offset, args, true))
                return CallResult::Started;
        }
        if (declaration->GetArgumentCells() > 0)
            declaration->ReleaseArguments(args, database.m_strings);
        return result;
    }

    // The object's remembered answer for calls of the declaration named by
    // handle; null when there is none for this generation.
    static const VoObject::LastCall* LastCallOf(const VoObject* object, uint32_t handle, uint32_t generation)
    {
        const VoObject::LastCall& last = object->m_lastCalls[handle % VoObject::kLastCalls];
        return last.handle == handle && last.generation == generation ? &last : nullptr;
    }

    // Finds what a call of the declaration reaches in the object and
    // remembers it there (see VoObject::LastCall).
    static const VoObject::LastCall& Remember(VoObject* object, const VoEventType* declaration)
    {
        int offset = 0;
        VoObjectEvent* event = object->ResolveEvent(declaration, &offset);
        VoObject::LastCall& last = object->m_lastCalls[declaration->GetHandle() % VoObject::kLastCalls];
        last.handle = declaration->GetHandle();
        last.generation = object->m_database->m_layoutGeneration;
        last.event = event;
        last.inPlace = event && event->GetDeclaration() == declaration && !event->IsAutoexec() && RunsInPlace(event)
                           ? event
                           : nullptr;
        last.code = last.inPlace ? last.inPlace->GetCode() : nullptr;
        last.ops = last.inPlace ? last.inPlace->GetOps() : nullptr;
        last.offset = offset;
        last.argumentCells = declaration->GetArgumentCells();
        return last;
    }

    // The event a call of the declaration reaches in the object, with the
    // block offset; the last answer is kept on the object.
    static VoObjectEvent* Resolve(VoObject* object, const VoEventType* declaration, int* offset)
    {
        const VoObject::LastCall* last =
            LastCallOf(object, declaration->GetHandle(), object->m_database->m_layoutGeneration);
        if (!last)
            last = &Remember(object, declaration);
        *offset = last->offset;
        return last->event;
    }
};

inline VoThread::VoThread(VoObjectEvent* event, VoCell* block, size_t bytes, const VoCell* args, VoProcess* process,
                          VoCell* main, VoFunctionCall* handler)
    : m_wait(0.0f), m_main(main), m_locals(nullptr), m_stack(nullptr), m_stackEnd(nullptr), m_ip(nullptr),
      m_sp(nullptr), m_handler(handler), m_event(event), m_process(process), m_next(nullptr), m_prev(nullptr),
      m_handle(0), m_runnable(false), m_running(false), m_bytes(bytes), m_inPlace(bytes == 0)
{
    if (!event || !process)
        return;
    if (!m_inPlace)
        m_handle = process->m_database->m_threadTable.Add(this);
    const int cells = event->GetCellCount();
    const int stack = event->GetStackSize();
    if (cells > 0) {
        // Every variable starts as 0, 0.0 or the null string, coord3d ones
        // too; then the arguments.
        m_locals = block;
        int from = 0;
        const VoEventType* declaration = event->GetDeclaration();
        if (args && declaration) {
            from = std::min(declaration->GetArgumentCells(), cells);
            for (int i = 0; i < from; ++i)
                m_locals[i] = args[i];
        }
        for (int i = from; i < cells; ++i)
            m_locals[i].bits = 0;
    }
    if (stack > 0) {
        m_stack = block + cells;
        m_stackEnd = m_stack + stack;
    }
    m_sp = m_stack;
    m_ip = event->GetCode();
    m_runnable = (m_handle || m_inPlace) && (m_stack || !m_ip);
}

// A thread run in place: no handle, not listed, its cells given, the first
// argumentCells of them from args; the event has code and a stack
// (VoMachine::Start checks).
inline VoThread::VoThread(VoObjectEvent* event, VoCell* cells, const VoCell* args, int argumentCells,
                          VoProcess* process, VoCell* main)
    : m_wait(0.0f), m_main(main), m_locals(nullptr), m_stack(nullptr), m_stackEnd(nullptr),
      m_ip(event->GetCode()), m_sp(nullptr), m_handler(process->m_handler), m_event(event), m_process(process),
      m_next(nullptr), m_prev(nullptr), m_handle(0), m_runnable(true), m_running(false), m_bytes(0), m_inPlace(true)
{
    const int count = event->GetCellCount();
    if (count > 0) {
        m_locals = cells;
        // Arguments, then zeros: events have few cells, so plain loops,
        // one of them most often empty.
        const int from = args ? std::min(argumentCells, count) : 0;
        int i = 0;
        for (; i < from; ++i)
            cells[i].bits = args[i].bits;
        for (; i < count; ++i)
            cells[i].bits = 0;
    }
    m_stack = cells + count;
    m_stackEnd = m_stack + event->GetStackSize();
    m_sp = m_stack;
}

inline VoThread::~VoThread()
{
    assert(!m_running);
    if (m_event && m_process) {
        VoDatabase* database = m_process->m_database;
        if (m_locals)
            for (int cell : m_event->GetReleasedCells())
                database->m_strings.Release(m_locals[cell].Handle());
        if (m_handle)
            database->m_threadTable.Remove(m_handle);
    }
    if (m_process) {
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
