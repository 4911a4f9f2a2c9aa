#include "voengine/mission/script/VoObjectEvent.h"

#include "ek/scene/util/EkList.h"
#include "voengine/mission/script/VoCodePrepare.h"
#include "voengine/mission/script/VoEventType.h"
#include "voengine/mission/script/VoObject.h"

VoObjectEvent::VoObjectEvent(VoEventType* declaration)
    : m_stackSize(1), m_codeWords(nullptr), m_opsBytes(nullptr), m_codeSize(0), m_autoexec(false),
      m_object(nullptr), m_next(nullptr), m_prev(nullptr), m_declaration(declaration), m_releasedCellsKnown(false),
      m_releasedFor(0), m_keptBytes(0)
{
    SetCellCount(declaration ? declaration->GetArgumentCells() : 0);
}

VoObjectEvent::~VoObjectEvent()
{
    for (void* memory : m_keptThreads)
        ::operator delete(memory);
    if (m_object) {
        EkListRemove(m_object->m_events, this, &VoObjectEvent::m_next, &VoObjectEvent::m_prev);
        // Calls may remember this event.
        m_object->LayoutChanged();
    }
}

int VoObjectEvent::GetCellIndex(const char* name) const
{
    if (m_declaration && m_declaration->GetArgumentTypeByName(name) != VOTYPE_NONE)
        return m_declaration->GetArgumentIndex(name);
    return GetVariableIndex(name);
}

void VoObjectEvent::SetCode(std::vector<uint32_t> code)
{
    m_code = std::move(code);
    m_ops = VoPrepareCode(m_code.data(), m_code.size());
    m_codeWords = m_code.empty() ? nullptr : m_code.data();
    m_opsBytes = m_ops.empty() ? nullptr : m_ops.data();
    m_codeSize = static_cast<int>(m_code.size());
    Changed();
}

void VoObjectEvent::SetStackSize(int cells)
{
    m_stackSize = cells;
    Changed();
}

void VoObjectEvent::SetAutoexec(bool autoexec)
{
    m_autoexec = autoexec;
    Changed();
}

void VoObjectEvent::Changed()
{
    // Calls remember whether an event of an object may run in place.
    if (m_object)
        m_object->LayoutChanged();
}

const std::vector<int>& VoObjectEvent::GatherReleasedCells() const
{
    // A compiled event's layout is final; one that still grows (by
    // variables, so by cells) gathers again.
    m_releasedCells.clear();
    for (const VoArgument* a = m_declaration ? m_declaration->GetFirstArgument() : nullptr; a; a = a->next)
        if (a->type == VOTYPE_STRING)
            m_releasedCells.push_back(a->index);
    for (int cell : GetStringCells())
        m_releasedCells.push_back(cell);
    m_releasedCellsKnown = true;
    m_releasedFor = GetCellCount();
    return m_releasedCells;
}

bool VoObjectEvent::KeepOtherSize(void* memory, size_t bytes)
{
    // Threads of another size than the kept ones: the layout changed, and
    // the old blocks fit no thread any more.
    if (bytes == m_keptBytes)
        return false;
    for (void* kept : m_keptThreads)
        ::operator delete(kept);
    m_keptThreads.clear();
    m_keptThreads.reserve(kKeptThreads);
    m_keptThreads.push_back(memory);
    m_keptBytes = bytes;
    return true;
}
