#pragma once
#include <cstdint>

class VoFunctionCall;
class VoObjectEvent;
class VoProcess;
struct VoCell;

// One running event of a process: its wait time, its local cells
// (arguments first), its value stack and where its code goes on.
class VoThread {
public:
    // Locals from the event's layout with the argument cells copied from
    // args (when given), a stack of the event's stack size, the code at its
    // first word. main is the process's main cells plus the offset of the
    // block of the object that declares the event. Not yet linked: the
    // creator appends it to the process.
    VoThread(VoObjectEvent* event, const VoCell* args, VoProcess* process, VoCell* main, VoFunctionCall* handler);
    // Releases its string arguments and locals, frees its cells and stack
    // and unlinks it from its process.
    ~VoThread();
    VoThread(const VoThread&) = delete;
    VoThread& operator=(const VoThread&) = delete;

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
    VoThread* GetNext() const { return m_next; }
    VoThread* GetPrev() const { return m_prev; }

private:
    friend class VoProcess;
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
};
