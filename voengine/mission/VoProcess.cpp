#include "voengine/mission/VoProcess.h"

#include "ek/scene/EkList.h"
#include "voengine/mission/VoObject.h"
#include "voengine/mission/VoObjectEvent.h"
#include "voengine/mission/VoThread.h"

VoProcess::VoProcess(const char* name, VoObject* object, VoFunctionCall* handler, VoProcess** list)
    : m_name(name ? name : ""), m_main(object ? object->AllocCells() : nullptr), m_alive(true), m_object(object),
      m_handler(handler), m_firstThread(nullptr), m_lastThread(nullptr), m_list(list), m_next(nullptr),
      m_prev(nullptr)
{
    if (m_list)
        EkListPushFront(*m_list, this, &VoProcess::m_next, &VoProcess::m_prev);
    if (!object)
        return;
    for (VoObjectEvent* e = object->GetFirstEvent(); e; e = e->GetNext())
        if (e->IsAutoexec())
            AppendThread(new VoThread(e, nullptr, this, m_main, m_handler));
}

VoProcess::~VoProcess()
{
    while (m_firstThread)
        delete m_firstThread; // unlinks itself
    if (m_object)
        m_object->FreeCells(m_main);
    if (m_list)
        EkListRemove(*m_list, this, &VoProcess::m_next, &VoProcess::m_prev);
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
