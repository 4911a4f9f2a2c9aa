#pragma once
#include "voengine/mission/VoVariableScope.h"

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
    void SetStackSize(int cells) { m_stackSize = cells; }
    // The bytecode words; null when there is none.
    const uint32_t* GetCode() const { return m_code.empty() ? nullptr : m_code.data(); }
    int GetCodeSize() const { return static_cast<int>(m_code.size()); }
    void SetCode(std::vector<uint32_t> code) { m_code = std::move(code); }
    // Actions and timers start by themselves with every process.
    bool IsAutoexec() const { return m_autoexec; }
    void SetAutoexec(bool autoexec) { m_autoexec = autoexec; }

    VoObject* GetObject() const { return m_object; }
    // The next event of the object's list (older).
    VoObjectEvent* GetNext() const { return m_next; }
    VoObjectEvent* GetPrev() const { return m_prev; }

private:
    friend class VoObject;
    int m_stackSize;
    std::vector<uint32_t> m_code;
    bool m_autoexec;
    VoObject* m_object;
    VoObjectEvent* m_next;
    VoObjectEvent* m_prev;
    VoEventType* m_declaration;
};
