#pragma once
#include <cstddef>
#include <cstdint>

class VoDatabase;
class VoFunctionCall;
class VoObjectEvent;
class VoProcess;
struct VoCell;

// One running event of a process: its wait time, its local cells
// (arguments first), its value stack and where its code goes on. Scripts
// and built-ins name it by its handle (what "PUSH thread" pushes).
class VoThread {
public:
    // A new thread: locals from the event's layout (all zero) with the
    // argument cells copied from args (when given), a stack of the event's
    // stack size, the code at its first word. main is the process's main
    // cells plus the offset of the block of the object that declares the
    // event. Not yet linked: the creator appends it to the process. Null
    // when memory runs out. The thread, its cells and its stack are one
    // block of memory, which its event keeps for the next thread when this
    // one goes, so starting events allocates nothing in the long run.
    static VoThread* Create(VoObjectEvent* event, const VoCell* args, VoProcess* process, VoCell* main,
                            VoFunctionCall* handler);
    // Releases its string arguments and locals, unlinks it from its process
    // and frees it. Never while it runs.
    void Destroy();
    VoThread(const VoThread&) = delete;
    VoThread& operator=(const VoThread&) = delete;

    // The interpreter. When the thread still waits longer than seconds, the
    // wait shrinks and nothing runs; otherwise the code runs from where it
    // stopped until WAIT (the thread waits for the popped seconds), the end
    // of the event or RETURN (the thread is destroyed: do not use it after
    // such a run), or an invalid opcode. A thread that spends more than the
    // database's instruction budget in one run is stopped and destroyed
    // with an error line; so is nothing else. A thread that is running
    // already (further up the call chain) or is not runnable does nothing.
    void Run(float seconds);

    // Whether it has everything to run: its cells, its stack and its handle.
    bool IsRunnable() const { return m_runnable; }
    bool IsRunning() const { return m_running; }

    float GetWait() const { return m_wait; }
    void SetWait(float seconds) { m_wait = seconds; }
    VoCell* GetMain() const { return m_main; }
    VoCell* GetLocals() const { return m_locals; }
    VoCell* GetStack() const { return m_stack; }
    VoCell* GetStackEnd() const { return m_stackEnd; }
    VoCell* GetStackPointer() const { return m_sp; }
    // The next code word; null for an event without code.
    const uint32_t* GetInstructionPointer() const { return m_ip; }
    VoFunctionCall* GetHandler() const { return m_handler; }
    VoObjectEvent* GetEvent() const { return m_event; }
    VoProcess* GetProcess() const { return m_process; }
    uint32_t GetHandle() const { return m_handle; }
    VoThread* GetNext() const { return m_next; }
    VoThread* GetPrev() const { return m_prev; }

    // Writes one script error line to the log, naming the thread's event
    // and process.
    static void ReportError(const VoThread* thread, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void ReportError(const VoProcess* process, const VoObjectEvent* event, const char* format, ...)
        __attribute__((format(printf, 3, 4)));

private:
    friend class VoProcess;
    friend struct VoMachine;
    friend class VoInPlaceChain;
    VoThread(VoObjectEvent* event, VoCell* block, size_t bytes, const VoCell* args, VoProcess* process,
             VoCell* main, VoFunctionCall* handler);
    VoThread(VoObjectEvent* event, VoCell* cells, const VoCell* args, int argumentCells, VoProcess* process,
             VoCell* main);
    ~VoThread();
    // How a run ended. Promote: a thread run in place (see VoMachine) met an
    // instruction that lets other code see it; it stopped before that
    // instruction, to become a thread of its own.
    enum class Exit { Wait, End, Invalid, Doomed, OverBudget, Promote };
    // Runs the code from ip until something ends the run.
    Exit Execute(VoDatabase& database);

    float m_wait;
    VoCell* m_main;
    VoCell* m_locals;
    VoCell* m_stack;
    VoCell* m_stackEnd;
    const uint32_t* m_ip;
    VoCell* m_sp;
    VoFunctionCall* m_handler;
    VoObjectEvent* m_event;
    VoProcess* m_process;
    VoThread* m_next;
    VoThread* m_prev;
    uint32_t m_handle;
    bool m_runnable;
    bool m_running;
    // Bytes of the block the thread lives in; 0 for a thread run in place.
    size_t m_bytes;
    bool m_inPlace;
};
