/*
 * Logs at most one refusal per 1000 ms of the caller's clock; notes in between are only counted,
 * and the next logged line reports that count.
 */
#include "voengine/net/NetDropLog.h"

#include "platform/sys/Log.h"
#include "voengine/net/NetAddressText.h"

void NetDropLog::Note(const pl::NetAddress& from, const char* why, int64_t now)
{
    // Reset clears only m_any, so the next note is logged at once and still carries the count
    // gathered before.
    if (m_any && now - m_last < 1000) {
        ++m_quiet;
        return;
    }
    const std::string sender = NetAddressText(from);
    if (m_quiet)
        pl::Log("%s: dropped a datagram from %s: %s (%u more dropped before)", m_name, sender.c_str(), why, m_quiet);
    else
        pl::Log("%s: dropped a datagram from %s: %s", m_name, sender.c_str(), why);
    m_any = true;
    m_last = now;
    m_quiet = 0;
}
