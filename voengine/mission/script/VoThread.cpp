/*
 * Starts and gates script threads: creation, release and the run itself are handed to VoMachine,
 * while the code here counts down the wait and decides whether a run may begin. Both error
 * reporters share one helper that writes the log line.
 */
#include "voengine/mission/script/VoThread.h"

#include "platform/sys/Log.h"
#include "voengine/mission/script/VoMachine.h"

#include <cstdarg>
#include <cstdio>

VoThread* VoThread::Create(VoObjectEvent* event, const VoCell* args, VoProcess* process, VoCell* main,
                           VoFunctionCall* handler)
{
    return VoMachine::NewThread(event, args, process, main, handler);
}

void VoThread::Destroy()
{
    VoMachine::FreeThread(this);
}

void VoThread::Run(float seconds)
{
    // A wait equal to seconds is over: with 0.5 left, Run(0.5) goes on to the code, while
    // Run(0.25) leaves 0.25.
    if (m_wait > seconds) {
        m_wait -= seconds;
        return;
    }
    m_wait = 0.0f;
    if (!m_ip || m_running || !m_runnable || m_process->GetDatabase()->m_runDepth >= VoDatabase::kMaxRunDepth)
        return;
    // The run may destroy this thread, so touch no member after it.
    VoMachine::RunThread(this, *m_process->GetDatabase());
}

namespace {
void Report(const VoProcess* process, const VoObjectEvent* event, const char* format, va_list args)
{
    char message[512];
    // Longer messages are cut to 511 characters plus the terminator.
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
