#include "voengine/mission/VoThread.h"

#include "voengine/mission/VoCell.h"
#include "voengine/mission/VoEventType.h"
#include "voengine/mission/VoObjectEvent.h"
#include "voengine/mission/VoProcess.h"

#include <algorithm>
#include <new>

VoThread::VoThread(VoObjectEvent* event, const VoCell* args, VoProcess* process, VoCell* main,
                   VoFunctionCall* handler)
    : m_wait(0.0f), m_main(main), m_locals(nullptr), m_stack(nullptr), m_stackEnd(nullptr), m_ip(nullptr),
      m_sp(nullptr), m_handler(handler), m_event(event), m_process(process), m_next(nullptr), m_prev(nullptr)
{
    if (!event)
        return;
    m_locals = event->AllocCells();
    const VoEventType* declaration = event->GetDeclaration();
    if (args && m_locals && declaration) {
        const int count = std::min(declaration->GetArgumentCells(), event->GetCellCount());
        std::copy(args, args + count, m_locals);
    }
    if (event->GetStackSize() > 0) {
        m_stack = new (std::nothrow) VoCell[static_cast<size_t>(event->GetStackSize())]();
        if (m_stack)
            m_stackEnd = m_stack + event->GetStackSize();
    }
    m_sp = m_stack;
    m_ip = event->GetCode();
}

VoThread::~VoThread()
{
    if (m_event) {
        if (const VoEventType* declaration = m_event->GetDeclaration())
            declaration->ReleaseArguments(m_locals);
        m_event->FreeCells(m_locals);
    }
    delete[] m_stack;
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
