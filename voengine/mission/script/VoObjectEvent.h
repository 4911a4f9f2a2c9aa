#pragma once
#include "voengine/mission/script/VoVariableScope.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class VoEventType;
class VoObject;

// One compiled event, action or timer of an object. Its cells are the local
// cells of a thread that runs it: the declaration's argument cells first,
// then its local variables.
class VoObjectEvent : public VoVariableScope {
public:
    // Stack size 1, no code, not autoexec, cells = the argument cells.
    explicit VoObjectEvent(VoEventType* declaration);
    // Unlinks it from its object.
    ~VoObjectEvent() override;

    // The cell of an argument of the declaration, else of a local variable;
    // -1 when neither has the name.
    int GetCellIndex(const char* name) const;

    VoEventType* GetDeclaration() const { return m_declaration; }
    int GetStackSize() const { return m_stackSize; }
    void SetStackSize(int cells);
    // The bytecode words; null when there is none.
    const uint32_t* GetCode() const { return m_codeWords; }
    int GetCodeSize() const { return m_codeSize; }
    // Takes the code and prepares the machine's ops for it.
    void SetCode(std::vector<uint32_t> code);
    // The machine's op for each code word (VoMachineOp.h); null without code.
    const uint8_t* GetOps() const { return m_opsBytes; }
    // The cells a thread of this event releases when it ends: its string
    // arguments and string locals.
    const std::vector<int>& GetReleasedCells() const
    {
        if (m_releasedCellsKnown && m_releasedFor == GetCellCount())
            return m_releasedCells;
        return GatherReleasedCells();
    }
    // Memory for a thread of this event: a block a thread of the same size
    // gave back, or null. GiveThreadMemory keeps a block for the next one
    // (false when it keeps no more, or the size no longer fits).
    void* TakeThreadMemory(size_t bytes)
    {
        if (m_keptThreads.empty() || bytes != m_keptBytes)
            return nullptr;
        void* memory = m_keptThreads.back();
        m_keptThreads.pop_back();
        return memory;
    }
    bool GiveThreadMemory(void* memory, size_t bytes)
    {
        if (bytes != m_keptBytes || m_keptThreads.size() >= kKeptThreads)
            return KeepOtherSize(memory, bytes);
        m_keptThreads.push_back(memory);
        return true;
    }

    // Actions and timers start by themselves with every process.
    bool IsAutoexec() const { return m_autoexec; }
    void SetAutoexec(bool autoexec);

    VoObject* GetObject() const { return m_object; }
    // The next event of the object's list (older).
    VoObjectEvent* GetNext() const { return m_next; }
    VoObjectEvent* GetPrev() const { return m_prev; }

private:
    friend class VoObject;
    static constexpr size_t kKeptThreads = 8;
    const std::vector<int>& GatherReleasedCells() const;
    void Changed();
    bool KeepOtherSize(void* memory, size_t bytes);
    int m_stackSize;
    std::vector<uint32_t> m_code;
    std::vector<uint8_t> m_ops;
    // What the machine reads on every run, kept at hand.
    const uint32_t* m_codeWords;
    const uint8_t* m_opsBytes;
    int m_codeSize;
    bool m_autoexec;
    VoObject* m_object;
    VoObjectEvent* m_next;
    VoObjectEvent* m_prev;
    VoEventType* m_declaration;
    mutable std::vector<int> m_releasedCells;
    mutable bool m_releasedCellsKnown;
    mutable int m_releasedFor;
    std::vector<void*> m_keptThreads;
    size_t m_keptBytes;
};
