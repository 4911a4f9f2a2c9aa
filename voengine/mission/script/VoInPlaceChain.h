#pragma once
// The events a run calls in place inside the interpreter's loop (see
// VoMachine): each callee may call in place again, while the chain is
// shorter than kNest and the cells of all of them fit the one block here,
// taken from its start as a stack. The chain lives on the native stack of
// the run, so a call in place allocates nothing.
#include "voengine/mission/script/VoCell.h"
#include "voengine/mission/script/VoMachine.h"
#include "voengine/mission/script/VoObjectEvent.h"
#include "voengine/mission/script/VoThread.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>

class VoInPlaceChain {
public:
    static constexpr int kNest = 8;

    // The interpreter's registers of a caller, as its call left them.
    struct Registers {
        const uint32_t* code;
        const uint8_t* ops;
        VoCell* locals;
        VoCell* main;
        size_t pc;
        VoCell* sp;
    };

    VoInPlaceChain() = default;
    VoInPlaceChain(const VoInPlaceChain&) = delete;
    VoInPlaceChain& operator=(const VoInPlaceChain&) = delete;

    int Depth() const { return m_depth; }
    VoThread* Callee(int at) { return reinterpret_cast<VoThread*>(m_threads[at]); }
    // The thread whose code runs: the innermost callee, or the run's own.
    VoThread* Innermost(VoThread* outermost) { return m_depth > 0 ? Callee(m_depth - 1) : outermost; }

    // Whether the event can be called in place from the innermost thread
    // (innermost): the chain has room and its cells fit after the caller's.
    bool Fits(const VoObjectEvent* event, const VoThread* innermost) const
    {
        const VoCell* cells = NextCells(innermost);
        return m_depth < kNest && event->GetCellCount() + event->GetStackSize() <= m_cells + kCells - cells;
    }

    // Calls the event in place: the caller's registers kept, a thread made
    // for it after the caller's cells with the argument cells from args.
    VoThread* Enter(const Registers& caller, const VoThread* innermost, VoObjectEvent* event, const VoCell* args,
                    int argumentCells, VoProcess* process, VoCell* main)
    {
        assert(Fits(event, innermost));
        VoCell* const cells = NextCells(innermost);
        m_callers[m_depth] = caller;
        VoThread* callee = new (m_threads[m_depth]) VoThread(event, cells, args, argumentCells, process, main);
        ++m_depth;
        return callee;
    }

    // Puts the registers kept for the call at the given depth back into
    // the thread that made it (caller), as its own run would have left them.
    void SaveCaller(int at, VoThread* caller) const
    {
        assert(at < m_depth);
        const Registers& r = m_callers[at];
        caller->m_ip = r.code + r.pc;
        caller->m_sp = r.sp;
    }

    // The innermost callee ends: the registers of its caller.
    const Registers& Leave()
    {
        assert(m_depth > 0);
        return m_callers[--m_depth];
    }

    // Forgets the whole chain, once it became threads of their own.
    void Clear() { m_depth = 0; }

private:
    static constexpr int kCells = 2 * VoMachine::kInPlaceCells;

    const VoCell* NextCells(const VoThread* innermost) const
    {
        return m_depth == 0 ? m_cells : innermost->GetStackEnd();
    }
    VoCell* NextCells(const VoThread* innermost)
    {
        return m_depth == 0 ? m_cells : innermost->GetStackEnd();
    }

    alignas(VoThread) unsigned char m_threads[kNest][sizeof(VoThread)];
    Registers m_callers[kNest];
    VoCell m_cells[kCells];
    int m_depth = 0;
};
