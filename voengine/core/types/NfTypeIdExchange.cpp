/*
 * Sends one request for each type that still has no id, then turns the session's flush, poll and
 * idle until all are answered, the connection ends or the deadline passes. The answers are not
 * handled here: they show up as changed ids on the types, which Answered reads again after each
 * PollRemote.
 */
#include "voengine/core/types/NfTypeIdExchange.h"

#include "platform/sys/Clock.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/types/NfTypeHost.h"
#include "voengine/core/types/NfTypeSession.h"
#include "voengine/core/types/NfType.h"

#include <cstdint>

// Counts by the types' state, so an answer of -1 counts as well; only kNoID still waits. With ids
// 5, 0, -1, 0 it returns 2 and firstWaiting is the second type.
int NfTypeIdExchange::Answered(const std::vector<NfType*>& asked, NfType** firstWaiting)
{
    int answered = 0;
    *firstWaiting = nullptr;
    for (NfType* type : asked) {
        if (type->GetTypeID() != NfType::kNoID)
            ++answered;
        else if (!*firstWaiting)
            *firstWaiting = type;
    }
    return answered;
}

bool NfTypeIdExchange::Run(const std::vector<NfType*>& types, const Progress& progress)
{
    m_missing = nullptr;
    std::vector<NfType*> asked;
    for (NfType* type : types)
        if (type->GetTypeID() == NfType::kNoID)
            asked.push_back(type);
    if (asked.empty())
        return true;
    const int count = int(asked.size());
    m_host.Write("Requesting the type ids of %d types, ", count);
    for (NfType* type : asked) {
        NfEventString ask(TARGET_DATABASE, EVENT_TYPE_REQID);
        ask.SetString(type->GetName());
        ask.SendToServerOnly(m_server.AsServer(), true);
    }
    const int64_t start = pl::PerfCounter();
    const int64_t limit = int64_t(kDeadlineSeconds) * pl::PerfFrequency();
    NfType* waiting = nullptr;
    int answered = Answered(asked, &waiting);
    if (progress)
        progress(answered, count, waiting);
    // The requests leave with the flush; a game that ends meanwhile has
    // nobody left to answer.
    while (answered < count && m_server.IsConnected() && pl::PerfCounter() - start <= limit) {
        m_server.Flush();
        m_server.PollRemote();
        const int now = Answered(asked, &waiting);
        if (now != answered) {
            answered = now;
            if (progress)
                progress(answered, count, waiting);
        }
        if (answered < count)
            m_server.Idle();
    }
    // Null once every type has its id, because Answered clears it on each call. An answer handled
    // in the last turn before the deadline therefore still makes the run succeed.
    m_missing = waiting;
    if (m_missing) {
        m_host.Write("Failed: %d of %d answered.\n", answered, count);
        return false;
    }
    m_host.Write("OK.\n");
    return true;
}
